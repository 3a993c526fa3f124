// The desktop and its screen mode: the one Desktop object of the process, read from the
// settings ZELVO_DESKTOP, ZELVO_FRAMES and ZELVO_DISPLAY_MEMORY, the windows' client
// rectangles, and GetSystemMetrics.
//
// What it emulates: a single monitor whose mode is ZELVO_DESKTOP (WIDTHxHEIGHTxDEPTH[:555]),
// else the real display's size from the device, else 1024x768x16. What it leaves out: more
// than one monitor, work areas, and every system metric but the screen's size.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <platform/desktop/desktop.h>
#include <platform/desktop/recorded_input.h>
#include <platform/devices/device.h>
#include <platform/testing/faults.h>
#include <platform/testing/testing.h>

namespace zelvo::platform {

namespace {

// Never destroyed: the process-end steps (screenshot, device shutdown) still use it after
// static destruction has begun.
std::unique_ptr<Desktop>& DesktopSlot()
{
    static auto* desktop = new std::unique_ptr<Desktop>();
    return *desktop;
}

void ChooseMode(Desktop& desktop)
{
    desktop.modeChosen = true;
    const char* setting = getenv("ZELVO_DESKTOP");
    if (setting && *setting) {
        if (ParseScreenMode(setting, &desktop.mode)) return;
        fprintf(stderr, "zelvo: ZELVO_DESKTOP=%s ignored (expected WIDTHxHEIGHTxDEPTH[:555])\n", setting);
    }
    int width = 0, height = 0;
    if (CurrentDevice().DisplaySize(&width, &height)) {
        desktop.mode.width = width;
        desktop.mode.height = height;
    }
}

void ReadSettings(Desktop& desktop)
{
    const char* frames = getenv("ZELVO_FRAMES");
    if (frames && *frames) desktop.framesLimit = atoi(frames);
    const char* memory = getenv("ZELVO_DISPLAY_MEMORY");
    desktop.displayMemory = !(memory && strcmp(memory, "0") == 0);
}

} // namespace

RECT Window::Client() const
{
    RECT client = outer;
    if (!(style & WS_POPUP)) {
        client.left += FRAME_BORDER;
        client.right -= FRAME_BORDER;
        client.top += FRAME_BORDER + FRAME_CAPTION;
        client.bottom -= FRAME_BORDER;
    }
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    return client;
}

Window* Desktop::Find(HWND handle)
{
    if (!handle) return nullptr;
    auto it = windows.find(handle);
    return it == windows.end() ? nullptr : it->second.get();
}

HWND Desktop::MainWindow()
{
    Window* newest = nullptr;
    for (auto& [handle, window] : windows)
        if (window->shownOrder && (!newest || window->shownOrder > newest->shownOrder)) newest = window.get();
    return newest ? newest->handle : nullptr;
}

Desktop& TheDesktop()
{
    std::unique_ptr<Desktop>& slot = DesktopSlot();
    if (!slot) {
        slot = std::make_unique<Desktop>();
        ReadSettings(*slot);
    }
    if (!slot->modeChosen) ChooseMode(*slot);
    return *slot;
}

void ResetDesktop()
{
    if (DesktopSlot())
        for (auto& [handle, window] : DesktopSlot()->windows) CurrentDevice().WindowDestroyed(handle);
    DesktopSlot().reset();
    testing::ForgetMessageBoxes();
    ResetRecordedInput();
}

bool ParseScreenMode(const char* text, ScreenMode* mode)
{
    int width = 0, height = 0, depth = 0, consumed = 0;
    if (sscanf(text, "%dx%dx%d%n", &width, &height, &depth, &consumed) != 3) return false;
    const char* rest = text + consumed;
    bool rgb555 = false;
    if (strcmp(rest, ":555") == 0) rgb555 = true;
    else if (*rest) return false;
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return false;
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
    if (depth == 15) {
        depth = 16;
        rgb555 = true;
    }
    mode->width = width;
    mode->height = height;
    mode->depth = depth;
    mode->rgb555 = rgb555;
    return true;
}

} // namespace zelvo::platform

using namespace zelvo::platform;

// The screen's width or height in pixels; 0 for any other metric.
int WINAPI GetSystemMetrics(int index)
{
    int planned;
    if (Planned(Operation::GetSystemMetrics, &planned)) return planned;
    const ScreenMode& mode = TheDesktop().mode;
    switch (index) {
    case SM_CXSCREEN: return mode.width;
    case SM_CYSCREEN: return mode.height;
    default: return 0;
    }
}
