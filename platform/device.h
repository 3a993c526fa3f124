// device.h: what the virtual desktop needs of the machine it runs on. One device serves the
// process: platform/sdl (a real window, input, audio and message boxes through SDL2) or
// platform/headless (no display: message boxes on standard error, pictures kept in memory).
//
// The base class is the headless device; a device overrides what it really does, so the
// desktop can always call every entry. Calls come from the main thread.
#ifndef ZELVO_PLATFORM_DEVICE_H
#define ZELVO_PLATFORM_DEVICE_H

#include <windows.h>

namespace zelvo::platform {

class Device {
public:
    virtual ~Device() = default;

    virtual const char* Name() const { return "headless"; }

    // The real display's size; false when the device has no display.
    virtual bool DisplaySize(int* width, int* height);

    // A modal message box; returns when the user has answered it. The headless device
    // writes one line on standard error: zelvo: message box "CAPTION": TEXT
    virtual void ShowMessageBox(const char* caption, const char* text);

    // Turns what the user did since the last call into posted messages (PeekMessageA).
    virtual void PollEvents() {}

    // A top-level window appeared, moved, was shown or hidden, or is gone.
    virtual void WindowChanged(HWND) {}
    virtual void WindowDestroyed(HWND) {}

    // Ends the device's work at process exit.
    virtual void Shutdown() {}
};

// The process's device, chosen at its first use from ZELVO_DEVICE (default: sdl where a
// display can be opened, else headless).
Device& CurrentDevice();

// Shuts the chosen device down; nothing when no device was ever chosen.
void ShutdownDevice();

// Makes `device` the process's device (tests); the desktop does not own it.
void UseDevice(Device* device);

// The SDL device, or null when SDL cannot open a display here.
Device* OpenSdlDevice();

} // namespace zelvo::platform

#endif
