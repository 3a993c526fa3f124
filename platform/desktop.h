// desktop.h: the virtual desktop, one object per process. It holds the screen mode, the
// registered window classes, the windows with their outer and client rectangles, the one
// message queue, the foreground window and focus. The Win32 calls in windows.cpp work on it;
// DirectDraw and DirectSound objects keep their own state beside it.
#ifndef ZELVO_PLATFORM_DESKTOP_H
#define ZELVO_PLATFORM_DESKTOP_H

#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace zelvo::platform {

struct ScreenMode {
    int width = 1024;
    int height = 768;
    int depth = 16;
    bool rgb555 = false; // 16-bit layout 5-5-5 instead of 5-6-5
};

struct WindowClass {
    std::string name;
    WNDCLASSA description;
    std::string menuName;
};

struct Window {
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT outer = {};        // screen coordinates
    bool visible = false;
    bool needsPaint = true; // a new window's whole client area is invalid
    uint64_t shownOrder = 0; // when it was last shown; the newest shown window is the main one

    RECT Client() const;    // client area in screen coordinates
};

// Frame of a window with a title bar (WS_POPUP windows have none): fixed sizes in pixels.
constexpr int FRAME_BORDER = 4;
constexpr int FRAME_CAPTION = 24;

struct Desktop {
    ScreenMode mode;
    bool modeChosen = false;
    std::map<std::string, std::unique_ptr<WindowClass>> classes;
    std::map<HWND, std::unique_ptr<Window>> windows;
    uintptr_t nextHandle = 1;
    uint16_t nextAtom = 0xC000;
    uint64_t showCounter = 0;
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;
    HWND foreground = nullptr;
    HWND focus = nullptr;
    bool appActive = false;
    int emptyPolls = 0;  // times PeekMessageA found the queue empty
    int framesLimit = 0; // ZELVO_FRAMES; 0 = no unattended end
    bool closeSent = false;

    Window* Find(HWND handle);
    HWND MainWindow(); // the most recently shown window that still exists, or null
};

// The desktop, set up at first use from the settings ZELVO_DESKTOP and ZELVO_FRAMES.
Desktop& TheDesktop();

// Forgets every window, class and message and reads the settings again (tests).
void ResetDesktop();

// Parses "WIDTHxHEIGHTxDEPTH" with an optional ":555"; false when it does not parse.
bool ParseScreenMode(const char* text, ScreenMode* mode);

} // namespace zelvo::platform

#endif
