// device.h: the seam between the virtual desktop and the machine it runs on.
//
// The desktop (everything in platform/ outside the device folders) emulates the system's calls;
// a device shows its windows, turns the user's input into messages, plays its sound and shows
// its message boxes. One device serves the process, chosen by ZELVO_DEVICE from the table of
// devices in device.cpp:
//   platform/devices/headless/  no display: message boxes on standard error, pictures kept in memory
//   platform/devices/sdl/       a real window, input, audio and message boxes through SDL2
//   platform/devices/web/       a web page (Emscripten): canvas, page input, Web Audio, page dialogs
// A new device is a folder of its own beside them with one class implementing Device whole,
// one row in that table and its name in the build's ZELVO_DEVICES;
// what devices share (a kept picture per window, a thread that pulls the mixer in real time,
// the audio capture, the message box line) is in device_kit.h, for use, not for inheriting.
// platform/README.md says what a device must do and how to add one.
//
// Device has no state and no default behaviour. Every call comes from the main thread, except
// that the device's own audio thread pulls the mixer.
#ifndef ZELVO_PLATFORM_DEVICE_H
#define ZELVO_PLATFORM_DEVICE_H

#include <windows.h>

#include <cstdint>

namespace zelvo::platform {

// A window's client area as the screen holds it: 16-bit pixels in the desktop's layout (5-6-5,
// or 5-5-5 with rgb555), rows pitchBytes apart. Valid only during the call that receives it.
struct Picture {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitchBytes = 0;
    bool rgb555 = false;
    // Where the screen's memory holds this frame after the call, unchanged until the window's
    // next presentation, move or end (rows keptPitch bytes apart), for a device that keeps no
    // copy of its own (LastFrame false) and takes the pixels later; null where the frame is not
    // kept there (a window partly off the screen).
    const uint8_t* kept = nullptr;
    int keptPitch = 0;
};

class Device {
public:
    virtual ~Device() = default;

    // "headless", "sdl" ...: the ZELVO_DEVICE value that chooses it.
    virtual const char* Name() const = 0;

    // The real display's size; false when the device has no display.
    virtual bool DisplaySize(int* width, int* height) = 0;

    // A modal message box; returns when the user has answered it. Every device also writes
    // one line on standard error (device_kit.h WriteMessageBoxLine).
    virtual void ShowMessageBox(const char* caption, const char* text) = 0;

    // Turns what the user did since the last call into posted messages (PeekMessageA calls it).
    virtual void PollEvents() = 0;

    // A top-level window appeared, moved, was shown or hidden (Window::visible), or is gone.
    virtual void WindowChanged(HWND window) = 0;
    virtual void WindowDestroyed(HWND window) = 0;
    // A window's text (its caption) changed: SetWindowTextA.
    virtual void WindowTextChanged(HWND window) = 0;

    // Shows a frame in a window: its whole client area, in the desktop's 16-bit layout.
    // fullScreen: the window owns the display at the exclusive level with a mode of its own,
    // and the frame is the whole screen after a flip. The frame's memory is the desktop's (the
    // screen's, or the back buffer of a windowed copy) and valid only during the call.
    virtual void PresentWindow(HWND window, const Picture& frame, bool fullScreen) = 0;

    // The last frame presented to a window (not full screen), when the device keeps it as it
    // was given: same size, same 16-bit layout, unconverted and unscaled; false when it keeps
    // no such copy. The desktop then leaves a windowed frame out of the screen's memory until
    // it is read, and reads it back from here. The copy must stay as it is until the next
    // PresentWindow for that window, or until the window moves, is hidden or is destroyed
    // (the desktop reads it back first). Valid until the next call to the device.
    virtual bool LastFrame(HWND window, Picture* frame) = 0;

    // Starts pulling the mixer (mixer.h) at AUDIO_RATE, 16-bit stereo, from a thread of the
    // device's own; called once, when the first DirectSound object is made. Every block it
    // plays is teed into an AudioCapture (ZELVO_AUDIO_OUT, device_kit.h) after mixing, outside
    // the mixer's lock. CloseAudio stops the pull: no mixing happens after it returns, and the
    // capture is ended.
    virtual void OpenAudio() = 0;
    virtual void CloseAudio() = 0;

    // Ends the device's work at process exit.
    virtual void Shutdown() = 0;

    // Sets a connected pad's motors (XInputSetState: 0..65535 each, 0 and 0 to stop); a
    // device without rumble does nothing.
    virtual void RumblePad(int pad, int lowSpeed, int highSpeed) = 0;
};

// The process's device, chosen at its first use from ZELVO_DEVICE (default: sdl where a
// display can be opened, else headless).
Device& CurrentDevice();

// Shuts the chosen device down; nothing when no device was ever chosen.
void ShutdownDevice();

// The process's arguments, kept by main for GetCommandLineA (platform/command_line.cpp).
void KeepCommandLine(int argc, char** argv);

// Makes `device` the process's device (tests); the desktop does not own it.
void UseDevice(Device* device);

// The headless device (platform/headless): always there.
Device& OpenHeadlessDevice();

// The SDL device, or null when SDL cannot open a display here.
Device* OpenSdlDevice();

// The web device (platform/web): the page's canvas, input, Web Audio and dialogs; null
// without a page (a module run under node).
Device* OpenWebDevice();

} // namespace zelvo::platform

#endif
