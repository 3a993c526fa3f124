// A window's text: SetWindowTextA and GetWindowTextA for top-level windows, whose text is the
// caption the device shows (the SDL device's window title). CreateWindowExA's window name is
// the first text. What is left out: WM_SETTEXT / WM_GETTEXT (the text is set directly, as
// the default procedure would) and texts of controls.
#include <algorithm>
#include <cstring>

#include <platform/desktop/desktop.h>
#include <platform/devices/device.h>
#include <platform/testing/faults.h>

using namespace zelvo::platform;

// SetWindowTextA: FALSE for a window that does not exist (or a planned fault); a null text is
// an empty one.
BOOL WINAPI SetWindowTextA(HWND handle, LPCSTR text)
{
    if (BOOL planned; Planned(Operation::SetWindowTextA, &planned)) return planned;
    Window* window = TheDesktop().Find(handle);
    if (!window) return FALSE;
    window->text = text ? text : "";
    CurrentDevice().WindowTextChanged(handle);
    return TRUE;
}

// GetWindowTextA: copies at most size - 1 characters and a terminating zero; answers the
// characters copied, 0 for a window that does not exist or a buffer of no size.
int WINAPI GetWindowTextA(HWND handle, LPSTR text, int size)
{
    Window* window = TheDesktop().Find(handle);
    if (!text || size <= 0) return 0;
    if (!window) {
        text[0] = 0;
        return 0;
    }
    const size_t length = std::min(window->text.size(), static_cast<size_t>(size - 1));
    memcpy(text, window->text.data(), length);
    text[length] = 0;
    return static_cast<int>(length);
}
