// web_input.h: what the page's listeners saw (platform/devices/web/shell.html keeps them in a queue),
// as the platform's messages, the same ones the SDL device posts for the same user actions.
//
// Keys are taken by their place (KeyboardEvent.code) and become WM_KEYDOWN / WM_KEYUP with the
// virtual-key codes of a US keyboard, and the USB scan code that SDL reports in the lParam;
// keys held with Alt, and F10, are WM_SYSKEYDOWN / WM_SYSKEYUP. A printable Latin-1 character
// of a key press (KeyboardEvent.key, not typed with Control or Meta) follows as WM_CHAR, or
// WM_SYSCHAR with Alt. The mouse arrives in canvas pixels, which are view pixels: the page
// sizes the canvas to the window's client area and enlarges it with ZELVO_SCALE through CSS.
#ifndef ZELVO_PLATFORM_WEB_WEB_INPUT_H
#define ZELVO_PLATFORM_WEB_WEB_INPUT_H

#include <windows.h>

namespace zelvo::platform {

// One entry of the page's queue.
struct WebEvent {
    enum Type { NONE, KEY_DOWN, KEY_UP, MOUSE_MOVE, MOUSE_DOWN, MOUSE_UP, WHEEL, BLUR, FOCUS };
    int type = NONE;
    char code[32] = {};  // KeyboardEvent.code for keys
    int repeat = 0;      // a key held down
    int character = 0;   // the key's Latin-1 character, or 0
    int x = 0, y = 0;    // canvas pixels
    int button = 0;      // MouseEvent.button: 0 left, 1 middle, 2 right
    int buttons = 0;     // MouseEvent.buttons: 1 left, 2 right, 4 middle
    int modifiers = 0;   // 1 Shift, 2 Control, 4 Alt, 8 Meta
    int wheelDelta = 0;  // in 120ths of a notch, away from the user positive
};

// The USB HID usage of the key a KeyboardEvent.code names, or 0.
int UsageFromCode(const char* code);
// The virtual-key code and USB scan code for a KeyboardEvent.code; false for a key the
// platform has no code for.
bool VirtualKeyFromCode(const char* code, UINT* virtualKey, int* scanCode);

// Posts the messages for one event to `window` (through the desktop's entries, desktop.h).
void PostWebEvent(const WebEvent& event, HWND window);

} // namespace zelvo::platform

#endif
