#include <platform/devices/device.h>

#include <platform/desktop/desktop.h>
#include <platform/desktop/mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zelvo::platform {

namespace {

Device* chosen = nullptr;

Device* ChooseDevice()
{
    const char* setting = getenv("ZELVO_DEVICE");
    const std::string wanted = setting ? setting : "";
#ifdef __EMSCRIPTEN__
    // In a web page the page is the display. Without a page (a wasm test program under node)
    // the headless device serves, with no sound: a module without threads cannot pull the mixer.
    Device* const headless = &OpenHeadlessDevice();
    if (wanted == "headless") return headless;
    if (!wanted.empty() && wanted != "web")
        fprintf(stderr, "zelvo: ZELVO_DEVICE=%s is not a device (web or headless)\n", setting);
    if (Device* web = OpenWebDevice()) return web;
    return headless;
#else
    Device* const headless = &OpenHeadlessDevice();
    if (wanted == "headless") return headless;
    if (wanted.empty() || wanted == "sdl") {
        if (Device* sdl = OpenSdlDevice()) return sdl;
        if (wanted == "sdl") fprintf(stderr, "zelvo: the SDL device cannot open a display here; running headless\n");
        return headless;
    }
    fprintf(stderr, "zelvo: ZELVO_DEVICE=%s is not a device (sdl or headless); running headless\n", setting);
    return headless;
#endif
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
