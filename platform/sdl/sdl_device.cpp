// The SDL device: real message boxes now; windows, input and audio join it as the display,
// input and sound layers grow.
#include <platform/device.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace zelvo::platform {

namespace {

class SdlDevice : public Device {
public:
    const char* Name() const override { return "sdl"; }

    bool DisplaySize(int* width, int* height) override
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
        *width = mode.w;
        *height = mode.h;
        return true;
    }

    void ShowMessageBox(const char* caption, const char* text) override
    {
        // The line on standard error too, so a run's output tells what the box said.
        Device::ShowMessageBox(caption, text);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
    }

    void Shutdown() override { SDL_Quit(); }
};

} // namespace

Device* OpenSdlDevice()
{
    // Without a display server SDL would fall back to its offscreen driver; that is what the
    // headless device is for.
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return nullptr;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return nullptr;
    // Never destroyed: the device is still needed by the exit handlers.
    static SdlDevice* const device = new SdlDevice;
    return device;
}

} // namespace zelvo::platform
