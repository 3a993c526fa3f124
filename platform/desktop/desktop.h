// desktop.h: the virtual desktop, one object per process. It holds the screen mode, the
// registered window classes, the windows with their outer and client rectangles, the one
// message queue, the foreground window and focus. The Win32 calls work on it (desktop.cpp: the
// desktop and its mode; screen.cpp: the screen's memory; windows.cpp: windows; messages.cpp:
// the queue; gdi.cpp, gdi_text.cpp: GDI; unattended.cpp: the unattended end); DirectDraw and
// DirectSound objects keep their own state beside it.
#ifndef ZELVO_PLATFORM_DESKTOP_H
#define ZELVO_PLATFORM_DESKTOP_H

#include <windows.h>

#include <platform/devices/device.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelvo::platform {

struct ScreenMode {
    int width = 1024;
    int height = 768;
    int depth = 16;
    bool rgb555 = false; // 16-bit layout 5-5-5 instead of 5-6-5
};

// The display's memory: what the screen shows, in the desktop's 16-bit pixel format. The
// primary surface is this memory; a windowed copy to the primary changes what the windows on
// it show, and a flip swaps it with the back buffer's memory.
struct ScreenMemory {
    int width = 0;
    int height = 0;
    int pitchBytes = 0;
    bool rgb555 = false;
    std::vector<uint8_t> bytes; // pitchBytes * height, black at first

    uint8_t* Row(int y) { return bytes.data() + static_cast<size_t>(y) * pitchBytes; }
    const uint8_t* Row(int y) const { return bytes.data() + static_cast<size_t>(y) * pitchBytes; }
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
    std::string text;        // the caption: CreateWindowExA's window name, then SetWindowTextA's
    DWORD pendingStyle = 0;  // SetWindowLongA's style, in force from SetWindowPos with SWP_FRAMECHANGED
    bool stylePending = false;

    RECT Client() const;    // client area in screen coordinates
};

// Frame of a window with a title bar (WS_POPUP windows have none): fixed sizes in pixels.
constexpr int FRAME_BORDER = 4;
constexpr int FRAME_CAPTION = 24;

// A gamepad as the desktop holds it (below: what the devices report).
constexpr int PAD_SLOTS = 4;
struct PadState {
    bool connected = false;
    std::string name;
    uint16_t buttons = 0; // held
    uint16_t pressed = 0; // pressed since the last XInputGetState
    uint16_t presses[16] = {}; // presses of each button (by its bit's place) since the last XInputGetPadPressesZ
    int16_t thumbs[4] = {}; // LX LY RX RY
    uint8_t triggers[2] = {}; // LT RT
    uint32_t packet = 0;      // changes with every change of state
    uint16_t motors[2] = {};  // XInputSetState's low- and high-frequency speeds
};

struct PictureCopy;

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
    bool displayMemory = true; // ZELVO_DISPLAY_MEMORY=0: an adapter with system memory only
    bool closeSent = false;
    PadState pads[PAD_SLOTS];

    // DirectDraw's hold on the display (platform/ddraw.cpp).
    std::shared_ptr<ScreenMemory> screen; // made for the mode at first use; replaced by a mode change
    int pitchPadding = 0;                 // bytes added to every new surface's row (tests)
    const void* primarySurface = nullptr; // the process's one primary surface, if any
    const void* exclusiveOwner = nullptr; // the DirectDraw object at the exclusive level, if any
    HWND exclusiveWindow = nullptr;
    bool modeChangedByApp = false;        // SetDisplayMode replaced the desktop's own mode
    ScreenMode desktopMode;               // the mode to go back to
    // The window whose newest pixels are the device's last frame for it rather than the
    // screen's memory (screen.cpp's alone: everything else reads the screen through Screen()).
    HWND frameInDevice = nullptr;
    // The main window's picture as the screen showed it when the mode last changed (a game
    // that leaves full screen as it ends takes the screen's memory with it); forgotten when
    // that window presents again. Screenshots take it in place of the new, black screen.
    HWND pictureBeforeModeChangeOf = nullptr;
    std::shared_ptr<PictureCopy> pictureBeforeModeChange;

    Window* Find(HWND handle);
    HWND MainWindow(); // the most recently shown window that still exists, or null
};

// The desktop, set up at first use from the settings ZELVO_DESKTOP, ZELVO_FRAMES and
// ZELVO_DISPLAY_MEMORY.
Desktop& TheDesktop();

// Forgets every window, class and message and reads the settings again (tests).
void ResetDesktop();

// Parses "WIDTHxHEIGHTxDEPTH" with an optional ":555"; false when it does not parse.
bool ParseScreenMode(const char* text, ScreenMode* mode);

// ---- The screen and what the windows show (screen.cpp) ----

// The screen's memory for the current mode (made at first use), up to date: the one way to
// read or write what the screen shows.
ScreenMemory& Screen();

// Replaces the mode (a DirectDraw mode change): new, black screen memory.
void ChangeScreenMode(const ScreenMode& mode);

// A windowed copy of `frame` (in the screen's layout) to (x, y) on the screen. A frame that
// covers a visible window's client area exactly is handed to the device for that window as it
// is; any other goes into the screen's memory and is shown with PresentScreen.
void PresentFrame(int x, int y, const Picture& frame);

// A window is about to move, be hidden or be destroyed: its newest pixels come back into the
// screen's memory first.
void WindowLeavesItsPlace(HWND window);

// Shows what changed on the screen: every visible window whose client area meets `changed`
// (screen coordinates) presents its client area through the device.
void PresentScreen(const RECT& changed);
void PresentWholeScreen();

// The client area of a window as the screen shows it, copied out (black where it leaves the
// screen); false for a window that does not exist.
struct PictureCopy {
    int width = 0;
    int height = 0;
    bool rgb555 = false;
    std::vector<uint16_t> pixels; // width * height, row by row
};
bool CopyWindowPicture(HWND window, PictureCopy* picture);

// What the user did to a window on the real display, as the platform's messages: the client
// area moved to (x, y) on the screen (WM_MOVE), the window took the focus (activation,
// WM_SETFOCUS), the application lost it (WM_KILLFOCUS, deactivation).
// Focus, pads and closes are input (recorded_input.h): a replay leaves out the live ones but
// the close, and delivers its own through ActivateForUser and DeactivateAppForUser.
void UserMovedWindow(HWND window, int clientX, int clientY);
void UserActivatedWindow(HWND window);
void UserDeactivatedApp();
void ActivateForUser(HWND window);
void DeactivateAppForUser();
// The user closed the window (its close button, the window manager): WM_CLOSE.
void UserClosedWindow(HWND window);

// The user's keyboard and mouse, as each device reads them, made into the platform's messages
// once, here (platform/user_input.cpp), so that every device posts the same messages for the
// same actions:
// - a key by its USB HID usage (keyboard page; SDL's scan codes are these numbers) becomes
//   WM_KEYDOWN / WM_KEYUP with the virtual-key code of a US keyboard and the usage as the scan
//   code in lParam, repeats as repeated WM_KEYDOWN; keys held with Alt, and F10, as
//   WM_SYSKEYDOWN / WM_SYSKEYUP. A usage the platform has no code for posts nothing.
// - a typed character (a code point) becomes WM_CHAR in the window's 8-bit set (Latin-1:
//   printable ones only; others are dropped), WM_SYSCHAR when typed with Alt;
// - the pointer's moves and the left, middle and right buttons carry client-area coordinates
//   in view pixels (the device has divided out its own scale; left of or above the client area
//   negative, as 16-bit two's complement); other buttons post nothing;
// - the wheel's turn, in 120ths of a notch (WHEEL_DELTA a notch, positive away from the user),
//   held to the 16 bits of wParam, becomes WM_MOUSEWHEEL with the pointer in screen
//   coordinates; a turn of 0 posts nothing.
struct PointerState {
    bool left = false, right = false, middle = false; // buttons held (after the event)
    bool shift = false, control = false;               // modifier keys held
};
enum class MouseButton { LEFT, MIDDLE, RIGHT };
UINT VirtualKeyFromUsage(int usage); // 0 for a usage the platform has no code for
void UserPressedKey(HWND window, int usage, bool down, bool repeat, bool alt);
void UserTypedCharacter(HWND window, uint32_t character, bool alt);
void UserMovedPointer(HWND window, int x, int y, const PointerState& state);
void UserPressedButton(HWND window, MouseButton button, bool down, int x, int y, const PointerState& state);
void UserTurnedWheel(HWND window, int64_t delta, int x, int y, const PointerState& state);

// Gamepads, as XInputGetState reports them (win32/xinput.cpp): up to PAD_SLOTS, in the XInput
// layout. A device reports a pad plugged in (with its name) or out, its buttons by their
// XINPUT_GAMEPAD_* bit, its sticks (-32768..32767, Y positive up) and triggers (0..255) by
// PadAxis (recorded_input.h); a pad number out of range, or of a pad not connected, is ignored.
// A press is kept until the next XInputGetState has seen it, so a press shorter than the game's
// frame still reaches it, and counted until XInputGetPadPressesZ (ours) hands the counts on.
void UserConnectedPad(int pad, const char* name);
void UserDisconnectedPad(int pad);
void UserPressedPadButton(int pad, int button, bool down);
void UserMovedPadAxis(int pad, int axis, int value);

// Calls a window's procedure with a message, now.
LRESULT Send(Window* window, UINT message, WPARAM wParam, LPARAM lParam);

// PeekMessageA found nothing: counts the empty look, and ZELVO_FRAMES of them post WM_CLOSE
// to the main window (or WM_QUIT without one), once.
void FoundQueueEmpty();

// The main window is about to be destroyed: an unattended run without a display reports its
// last frame's texts, and ZELVO_SCREENSHOT saves its picture.
void MainWindowClosing();

// ZELVO_SCREENSHOT: saves the window's picture as a PNG file; false when it cannot be written.
bool SavePicturePng(const PictureCopy& picture, const char* path);

// Saves the main window's picture where ZELVO_SCREENSHOT says: when the main window is
// destroyed, and at the process end for a main window still open (a game that quit).
void SaveScreenshot();

// A run without a display says on standard output what its last frame showed: when the main
// window is destroyed, and at the process end for a main window still open. Once per run.
void ReportLastFrame();

} // namespace zelvo::platform

#endif
