// The message queue and window procedures.
//
// What it emulates: one queue for the process, first in, first out; WM_QUIT delivered once the
// queue is empty; PostMessageA to a window that does not exist fails; SendMessageA calls the
// procedure at once; DispatchMessageA hands a message to its window's procedure; the default
// procedure closes a window on WM_CLOSE and validates it on WM_PAINT. PeekMessageA first asks
// the device for what the user did. What it leaves out: filtered message ranges, GetMessage,
// thread queues, and messages to windows of other processes.
#include <platform/desktop/desktop.h>
#include <platform/desktop/recorded_input.h>
#include <platform/devices/device.h>

namespace zelvo::platform {

LRESULT Send(Window* window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return window->windowClass->description.lpfnWndProc(window->handle, message, wParam, lParam);
}

} // namespace zelvo::platform

using namespace zelvo::platform;

// The first message of the queue (for `window` only, when it is not null), removed with
// PM_REMOVE; WM_QUIT once the queue is empty after PostQuitMessage; FALSE when nothing waits.
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT, UINT, UINT removeMessage)
{
    Desktop& desktop = TheDesktop();
    DeliverRecordedInput();
    CurrentDevice().PollEvents();
    for (auto it = desktop.queue.begin(); it != desktop.queue.end(); ++it) {
        if (window && it->hwnd != window) continue;
        *msg = *it;
        if (removeMessage & PM_REMOVE) desktop.queue.erase(it);
        return TRUE;
    }
    if (desktop.quitPosted && !window) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(desktop.quitCode);
        if (removeMessage & PM_REMOVE) desktop.quitPosted = false;
        return TRUE;
    }
    FoundQueueEmpty();
    return FALSE;
}

// Keys that stand for a character of their own; printable characters come from the device's
// text input as WM_CHAR. The character is the next message taken, ahead of whatever input
// already waits, so it keeps its place among the typed text.
BOOL WINAPI TranslateMessage(const MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    switch (msg->wParam) {
    case VK_BACK: case VK_TAB: case VK_RETURN: case VK_ESCAPE: {
        Desktop& desktop = TheDesktop();
        if (msg->hwnd && !desktop.Find(msg->hwnd)) return FALSE;
        MSG character = *msg;
        character.message = WM_CHAR;
        desktop.queue.push_front(character);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Calls the procedure of the message's window; 0 for a message to no window.
LRESULT WINAPI DispatchMessageA(const MSG* msg)
{
    if (!msg) return 0;
    Window* window = TheDesktop().Find(msg->hwnd);
    if (!window) return 0;
    return Send(window, msg->message, msg->wParam, msg->lParam);
}

// TRUE for WM_NCCREATE, 1 for WM_ERASEBKGND, WM_CLOSE destroys the window, WM_PAINT validates it.
LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM, LPARAM)
{
    Desktop& desktop = TheDesktop();
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_PAINT:
        if (Window* window = desktop.Find(handle)) window->needsPaint = false;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return 0;
    }
}

// The window's procedure called now; 0 for a window that does not exist.
LRESULT WINAPI SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = TheDesktop().Find(handle);
    if (!window) return 0;
    return Send(window, message, wParam, lParam);
}

// Queued behind every message already waiting; FALSE for a window that does not exist.
BOOL WINAPI PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Desktop& desktop = TheDesktop();
    if (handle && !desktop.Find(handle)) return FALSE;
    MSG msg = {};
    msg.hwnd = handle;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    desktop.queue.push_back(msg);
    return TRUE;
}

// WM_QUIT with `exitCode`, delivered once the queue is empty.
void WINAPI PostQuitMessage(int exitCode)
{
    Desktop& desktop = TheDesktop();
    desktop.quitPosted = true;
    desktop.quitCode = exitCode;
}
