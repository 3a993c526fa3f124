// Windows: classes, top-level windows, activation and focus, and message boxes.
//
// What it emulates: classes registered by name (a second class of the same name fails), windows
// with a fixed frame (WS_POPUP: none), and the messages the platform sends synchronously:
// creation (WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE), the first showing (WM_SHOWWINDOW,
// WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS), UpdateWindow (WM_PAINT), DestroyWindow
// (WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY). WM_MOVE always carries the client area's screen
// position. The user's moves, focus changes and closes on the real display come in through the
// device (UserMovedWindow ..., WM_CLOSE posted). What it leaves out: child windows, menus,
// resources, timers, non-client messages beyond creation, and overlapping windows
// (every window shows its own client area of the screen).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <platform/desktop/desktop.h>
#include <platform/devices/device.h>
#include <platform/testing/faults.h>
#include <platform/testing/testing.h>

namespace zelvo::platform {

namespace {

std::vector<testing::MessageBoxRecord>& MessageBoxLog()
{
    static std::vector<testing::MessageBoxRecord> log;
    return log;
}

LPARAM PointParam(LONG x, LONG y)
{
    return MAKELPARAM(x, y);
}

void Activate(Desktop& desktop, Window* window)
{
    if (desktop.foreground == window->handle) return;
    if (Window* previous = desktop.Find(desktop.foreground)) {
        Send(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window->handle));
        if (desktop.focus == previous->handle) Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window->handle), 0);
    }
    const HWND handle = window->handle;
    if (!desktop.appActive) {
        desktop.appActive = true;
        Send(window, WM_ACTIVATEAPP, TRUE, 0);
    }
    if (!desktop.Find(handle)) return; // destroyed by its own procedure
    desktop.foreground = handle;
    Send(window, WM_ACTIVATE, WA_ACTIVE, 0);
    if (!desktop.Find(handle)) return;
    desktop.focus = handle;
    Send(window, WM_SETFOCUS, 0, 0);
}

} // namespace

void UserMovedWindow(HWND handle, int clientX, int clientY)
{
    Desktop& desktop = TheDesktop();
    Window* window = desktop.Find(handle);
    if (!window) return;
    const RECT client = window->Client();
    if (client.left == clientX && client.top == clientY) return;
    WindowLeavesItsPlace(handle);
    OffsetRect(&window->outer, clientX - client.left, clientY - client.top);
    Send(window, WM_MOVE, 0, PointParam(clientX, clientY));
}

void ActivateForUser(HWND handle)
{
    Desktop& desktop = TheDesktop();
    if (Window* window = desktop.Find(handle)) Activate(desktop, window);
}

void DeactivateAppForUser()
{
    Desktop& desktop = TheDesktop();
    const HWND foreground = desktop.foreground;
    if (Window* focus = desktop.Find(desktop.focus)) {
        desktop.focus = nullptr;
        Send(focus, WM_KILLFOCUS, 0, 0);
    }
    if (Window* window = desktop.Find(foreground)) Send(window, WM_ACTIVATE, WA_INACTIVE, 0);
    desktop.foreground = nullptr;
    if (desktop.appActive) {
        desktop.appActive = false;
        Window* window = desktop.Find(foreground);
        if (!window) window = desktop.Find(desktop.MainWindow());
        if (window) Send(window, WM_ACTIVATEAPP, FALSE, 0);
    }
}

namespace testing {

void RecordMessageBox(HWND owner, const char* caption, const char* text, UINT type)
{
    MessageBoxLog().push_back({owner, caption ? caption : "", text ? text : "", type});
}

std::vector<MessageBoxRecord>& MessageBoxLogForTests()
{
    return MessageBoxLog();
}

void ForgetMessageBoxes()
{
    MessageBoxLog().clear();
}

} // namespace testing

} // namespace zelvo::platform

using namespace zelvo::platform;

// A new class's atom; 0 for a name already registered or a description without name or procedure.
ATOM WINAPI RegisterClassA(const WNDCLASSA* description)
{
    ATOM planned;
    if (Planned(Operation::RegisterClassA, &planned)) return planned;
    if (!description || !description->lpszClassName || !description->lpfnWndProc) return 0;
    Desktop& desktop = TheDesktop();
    const std::string name = description->lpszClassName;
    if (desktop.classes.count(name)) return 0; // ERROR_CLASS_ALREADY_EXISTS
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->name = name;
    windowClass->description = *description;
    windowClass->menuName = description->lpszMenuName ? description->lpszMenuName : "";
    windowClass->description.lpszClassName = windowClass->name.c_str();
    windowClass->description.lpszMenuName = windowClass->menuName.c_str();
    desktop.classes[name] = std::move(windowClass);
    return desktop.nextAtom++;
}

// A new window of a registered class, sent its creation messages; null when the class is unknown
// or the procedure refuses or destroys it.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU, HINSTANCE, LPVOID)
{
    HWND planned;
    if (Planned(Operation::CreateWindowExA, &planned)) return planned;
    Desktop& desktop = TheDesktop();
    if (!className) return nullptr;
    auto found = desktop.classes.find(className);
    if (found == desktop.classes.end()) return nullptr;
    if (parent && !desktop.Find(parent)) return nullptr;

    auto window = std::make_unique<Window>();
    window->handle = reinterpret_cast<HWND>(desktop.nextHandle++ << 4);
    window->windowClass = found->second.get();
    window->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    window->exStyle = exStyle;
    window->outer = {x, y, x + (width > 0 ? width : 0), y + (height > 0 ? height : 0)};
    window->text = windowName ? windowName : "";
    Window* created = window.get();
    const HWND handle = created->handle;
    desktop.windows[handle] = std::move(window);

    // A procedure that refuses creation, or destroys the window, gets no window back.
    if (!Send(created, WM_NCCREATE, 0, 0) || !desktop.Find(handle)) {
        if (desktop.Find(handle)) DestroyWindow(handle);
        return nullptr;
    }
    if (Send(created, WM_CREATE, 0, 0) == -1 || !desktop.Find(handle)) {
        if (desktop.Find(handle)) DestroyWindow(handle);
        return nullptr;
    }
    const RECT client = created->Client();
    Send(created, WM_SIZE, 0, PointParam(client.right - client.left, client.bottom - client.top));
    if (!desktop.Find(handle)) return nullptr;
    Send(created, WM_MOVE, 0, PointParam(client.left, client.top));
    if (!desktop.Find(handle)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return desktop.Find(handle) ? handle : nullptr;
}

// Sends WM_DESTROY and WM_NCDESTROY and forgets the window and its queued messages; FALSE for
// no window.
BOOL WINAPI DestroyWindow(HWND handle)
{
    Desktop& desktop = TheDesktop();
    Window* window = desktop.Find(handle);
    if (!window) return FALSE;
    if (handle == desktop.MainWindow()) MainWindowClosing();
    WindowLeavesItsPlace(handle);
    if (desktop.pictureBeforeModeChangeOf == handle) {
        desktop.pictureBeforeModeChange.reset();
        desktop.pictureBeforeModeChangeOf = nullptr;
    }
    if (desktop.focus == handle) {
        desktop.focus = nullptr;
        Send(window, WM_KILLFOCUS, 0, 0);
    }
    if (desktop.foreground == handle) desktop.foreground = nullptr;
    window->visible = false;
    Send(window, WM_DESTROY, 0, 0);
    Send(window, WM_NCDESTROY, 0, 0);
    // Messages still queued for it are dropped.
    for (auto it = desktop.queue.begin(); it != desktop.queue.end();)
        it = (it->hwnd == handle) ? desktop.queue.erase(it) : it + 1;
    CurrentDevice().WindowDestroyed(handle);
    desktop.windows.erase(handle);
    return TRUE;
}

// GWL_STYLE only: a new style for the window, which changes its frame (a WS_POPUP window has
// none) at the next SetWindowPos with SWP_FRAMECHANGED, as on the platform; the outer rectangle
// stays. WS_VISIBLE in the value changes nothing (ShowWindow shows and hides). Answers the
// previous style; 0 for another index or no window.
LONG WINAPI SetWindowLongA(HWND handle, int index, LONG value)
{
    Window* window = TheDesktop().Find(handle);
    if (!window || index != GWL_STYLE) return 0;
    const LONG previous = static_cast<LONG>(window->style | (window->visible ? WS_VISIBLE : 0));
    window->pendingStyle = static_cast<DWORD>(value) & ~static_cast<DWORD>(WS_VISIBLE);
    window->stylePending = true;
    return previous;
}

// Moves and sizes a top-level window (x, y, width and height are its outer rectangle), unless
// SWP_NOMOVE / SWP_NOSIZE; SWP_FRAMECHANGED applies a style SetWindowLongA gave; SWP_SHOWWINDOW
// shows it. The z-order is not kept (insertAfter is accepted and ignored). The window hears
// WM_SIZE and WM_MOVE for its client area as it now is; FALSE for no window.
BOOL WINAPI SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT flags)
{
    BOOL planned;
    if (Planned(Operation::SetWindowPos, &planned)) return planned;
    Desktop& desktop = TheDesktop();
    Window* window = desktop.Find(handle);
    if (!window) return FALSE;
    WindowLeavesItsPlace(handle);
    if ((flags & SWP_FRAMECHANGED) && window->stylePending) window->style = window->pendingStyle;
    window->stylePending = false;
    RECT outer = window->outer;
    if (!(flags & SWP_NOMOVE)) OffsetRect(&outer, x - outer.left, y - outer.top);
    if (!(flags & SWP_NOSIZE)) {
        outer.right = outer.left + (width > 0 ? width : 0);
        outer.bottom = outer.top + (height > 0 ? height : 0);
    }
    window->outer = outer;
    const RECT client = window->Client();
    Send(window, WM_SIZE, 0, PointParam(client.right - client.left, client.bottom - client.top));
    if (!desktop.Find(handle)) return TRUE;
    Send(window, WM_MOVE, 0, PointParam(client.left, client.top));
    if (!desktop.Find(handle)) return TRUE;
    if (flags & SWP_SHOWWINDOW) ShowWindow(handle, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else CurrentDevice().WindowChanged(handle);
    return TRUE;
}

// Whether the handle names a window that exists.
BOOL WINAPI IsWindow(HWND handle)
{
    return TheDesktop().Find(handle) ? TRUE : FALSE;
}

// Shows (activating it unless asked not to) or hides a window; whether it was visible before.
BOOL WINAPI ShowWindow(HWND handle, int command)
{
    Desktop& desktop = TheDesktop();
    Window* window = desktop.Find(handle);
    if (!window) return FALSE;
    const BOOL wasVisible = window->visible ? TRUE : FALSE;
    if (command == SW_HIDE) {
        WindowLeavesItsPlace(handle);
        if (wasVisible) {
            Send(window, WM_SHOWWINDOW, FALSE, 0);
            window->visible = false;
            if (desktop.focus == handle) {
                desktop.focus = nullptr;
                Send(window, WM_KILLFOCUS, 0, 0);
            }
            if (desktop.foreground == handle) desktop.foreground = nullptr;
            CurrentDevice().WindowChanged(handle);
        }
        return wasVisible;
    }
    if (!wasVisible) {
        Send(window, WM_SHOWWINDOW, TRUE, 0);
        if (!desktop.Find(handle)) return wasVisible;
        window->visible = true;
    }
    window->shownOrder = ++desktop.showCounter;
    CurrentDevice().WindowChanged(handle);
    const bool activates = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINIMIZED;
    if (activates) Activate(desktop, window);
    return wasVisible;
}

// Sends WM_PAINT to a visible window that needs painting; FALSE for no window.
BOOL WINAPI UpdateWindow(HWND handle)
{
    BOOL planned;
    if (Planned(Operation::UpdateWindow, &planned)) return planned;
    Window* window = TheDesktop().Find(handle);
    if (!window) return FALSE;
    if (window->visible && window->needsPaint) Send(window, WM_PAINT, 0, 0);
    return TRUE;
}

// The client area's size, at (0, 0).
BOOL WINAPI GetClientRect(HWND handle, LPRECT rect)
{
    Window* window = TheDesktop().Find(handle);
    if (!window || !rect) return FALSE;
    const RECT client = window->Client();
    *rect = {0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

// The window's outer rectangle in screen coordinates.
BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect)
{
    Window* window = TheDesktop().Find(handle);
    if (!window || !rect) return FALSE;
    *rect = window->outer;
    return TRUE;
}

// Moves a client-area point to screen coordinates.
BOOL WINAPI ClientToScreen(HWND handle, LPPOINT point)
{
    Window* window = TheDesktop().Find(handle);
    if (!window || !point) return FALSE;
    const RECT client = window->Client();
    point->x += client.left;
    point->y += client.top;
    return TRUE;
}

// Moves a rectangle by (dx, dy).
BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

// The active window, or null.
HWND WINAPI GetForegroundWindow(void)
{
    return TheDesktop().foreground;
}

// Activates the window (WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS as needed).
BOOL WINAPI SetForegroundWindow(HWND handle)
{
    Desktop& desktop = TheDesktop();
    Window* window = desktop.Find(handle);
    if (!window) return FALSE;
    Activate(desktop, window);
    return TRUE;
}

// The window with the keyboard focus, or null.
HWND WINAPI GetFocus(void)
{
    return TheDesktop().focus;
}

// The system's arrow; null for any other cursor.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName)
{
    // Only the system's arrow exists here.
    if (instance || cursorName != IDC_ARROW) return nullptr;
    static HICON__ arrow;
    return &arrow;
}

// Shown by the device (a real box, or one line on standard error); answers IDOK.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    int planned;
    const bool failed = Planned(Operation::MessageBoxA, &planned);
    testing::RecordMessageBox(owner, caption, text, type);
    if (failed) return planned;
    CurrentDevice().ShowMessageBox(caption ? caption : "Error", text ? text : "");
    return IDOK;
}
