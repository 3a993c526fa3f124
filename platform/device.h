// device.h: what the virtual desktop needs of the machine it runs on. One device serves the
// process: platform/sdl (a real window, input, audio and message boxes through SDL2) or
// platform/headless (no display: message boxes on standard error, pictures kept in memory).
//
// The base class is the headless device; a device overrides what it really does, so the
// desktop can always call every entry. Calls come from the main thread.
#ifndef ZELVO_PLATFORM_DEVICE_H
#define ZELVO_PLATFORM_DEVICE_H

#include <windows.h>

#include <cstdint>
#include <map>
#include <vector>

namespace zelvo::platform {

// A window's client area as the screen holds it: 16-bit pixels in the desktop's layout (5-6-5,
// or 5-5-5 with rgb555), rows pitchBytes apart. Valid only during the call that receives it.
struct Picture {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitchBytes = 0;
    bool rgb555 = false;
};

// What the headless device keeps of each window's presentations (tests read it).
struct KeptPicture {
    int width = 0;
    int height = 0;
    bool rgb555 = false;
    bool fullScreen = false;      // shown as the exclusive full-screen window
    int presentations = 0;        // how many times the window was presented
    std::vector<uint16_t> pixels; // the last picture, width * height
};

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
    virtual void WindowDestroyed(HWND window) { kept_.erase(window); }

    // Shows a window's client area. fullScreen: the window owns the display at the exclusive
    // level with a mode of its own, and the picture is the whole screen after a flip. The
    // headless device keeps a copy of the picture.
    virtual void PresentWindow(HWND window, const Picture& picture, bool fullScreen);

    // The headless device's copy of what `window` shows; null when it was never presented (or
    // the device keeps no copies).
    virtual const KeptPicture* Kept(HWND window) const;

    // The window's own pixel memory, when the device shows a width x height picture in the
    // given 16-bit layout from it unconverted and unscaled; null when it cannot. The desktop then copies a frame straight there instead of through the
    // screen's memory, and ShowWindowBuffer shows it. The memory keeps its pixels until the
    // window is moved, resized, hidden or destroyed (the desktop copies them back first).
    // The headless device hands out its kept picture of the window, so a frame costs it one
    // copy, as it costs a device with a display.
    virtual uint8_t* WindowBuffer(HWND window, int width, int height, bool rgb555, int* pitchBytes);
    virtual void ShowWindowBuffer(HWND window);
    // Whether another process reads the window buffers next (a display server): frames are
    // then written there with streaming stores, which do not pull the old contents into the
    // cache. The headless device's copies stay in this process, where plain stores are faster.
    virtual bool WindowBufferReadElsewhere() const { return false; }

    // Ends the device's work at process exit.
    virtual void Shutdown() {}

    // Starts pulling the mixer (mixer.h) at AUDIO_RATE, 16-bit stereo, from a thread of the
    // device's own; called once, when the first DirectSound object is made. The headless
    // device pulls it in real time with a thread and plays nothing. CloseAudio stops the pull.
    virtual void OpenAudio();
    virtual void CloseAudio();

private:
    std::map<HWND, KeptPicture> kept_;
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
