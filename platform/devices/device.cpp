#include <platform/devices/device.h>

#include <platform/desktop/desktop.h>
#include <platform/desktop/mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace zelvo::platform {

namespace {

Device* chosen = nullptr;

// The devices this build has, in the order tried when ZELVO_DEVICE names none. The build
// compiles the folder of every device in its list (ZELVO_DEVICES in CMakeLists.txt and
// cmake/web.cmake) and defines ZELVO_WITH_DEVICE_<NAME> for each. A row's Open answers null
// when the device cannot run here; the last row always runs.
struct DeviceRow {
    const char* name;
    Device* (*open)();
};

constexpr DeviceRow DEVICES[] = {
#ifdef ZELVO_WITH_DEVICE_WEB
    {"web", OpenWebDevice},
#endif
#ifdef ZELVO_WITH_DEVICE_SDL
    {"sdl", OpenSdlDevice},
#endif
    {"headless", [] { return &OpenHeadlessDevice(); }},
};

constexpr size_t DEVICE_COUNT = std::size(DEVICES);

std::string DeviceNames()
{
    std::string names;
    for (size_t i = 0; i < DEVICE_COUNT; ++i) {
        if (i > 0) names += i + 1 == DEVICE_COUNT ? " or " : ", ";
        names += DEVICES[i].name;
    }
    return names;
}

// The first device, in the table's order, that runs here; `tried` (a row already found not
// to run) is not opened again.
Device* DefaultDevice(size_t tried = DEVICE_COUNT)
{
    for (size_t i = 0; i < DEVICE_COUNT; ++i)
        if (i != tried)
            if (Device* device = DEVICES[i].open()) return device;
    return &OpenHeadlessDevice();
}

// One rule on every build: no setting chooses the first device that runs here; a setting
// chooses the device it names, and where that device cannot run here, or this build has no
// device of that name, a line on standard error says so and the choice is made as without it.
Device* ChooseDevice()
{
    const char* setting = getenv("ZELVO_DEVICE");
    if (!setting || !*setting) return DefaultDevice();
    for (size_t i = 0; i < DEVICE_COUNT; ++i) {
        if (strcmp(DEVICES[i].name, setting) != 0) continue;
        if (Device* device = DEVICES[i].open()) return device;
        Device* instead = DefaultDevice(i);
        fprintf(stderr, "zelvo: the %s device cannot run here; running %s\n", setting, instead->Name());
        return instead;
    }
    Device* instead = DefaultDevice();
    fprintf(stderr, "zelvo: ZELVO_DEVICE=%s is not a device (%s); running %s\n", setting,
            DeviceNames().c_str(), instead->Name());
    return instead;
}

} // namespace

Device& CurrentDevice()
{
    if (!chosen) chosen = ChooseDevice();
    return *chosen;
}

void ShutdownDevice()
{
    ReportLastFrame();
    SaveScreenshot();
    StopAudio();
    if (chosen) chosen->Shutdown();
}

void UseDevice(Device* device)
{
    chosen = device;
}

} // namespace zelvo::platform
