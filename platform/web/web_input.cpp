/*
 * Turns one event from the page's queue into the Win32 messages a window procedure expects.
 * PostWebEvent chooses by event type: keys pass through VirtualKeyFromCode, which tries the
 * letter, digit, numpad and function key patterns before the KEYS table, and mouse events share
 * MouseKeys for the held keys and buttons. Key and mouse messages are posted to the window's
 * queue, while blur and focus change the desktop's activation during the call itself.
 */
#include "web_input.h"

#include <platform/desktop.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace zelvo::platform {

namespace {

struct KeyName {
    const char* code;
    UINT virtualKey;
    int scanCode; // USB HID usage, as SDL's scan codes
};

// Keys whose codes follow no pattern below. Numpad0 is here because its usage, 98, comes after
// Numpad9's 97. Left and right Shift, Control and Alt share a virtual key and differ only in scan
// code.
constexpr KeyName KEYS[] = {
    {"Enter", VK_RETURN, 40}, {"NumpadEnter", VK_RETURN, 88}, {"Escape", VK_ESCAPE, 41},
    {"Backspace", VK_BACK, 42}, {"Tab", VK_TAB, 43}, {"Space", VK_SPACE, 44},
    {"Minus", VK_OEM_MINUS, 45}, {"Equal", VK_OEM_PLUS, 46}, {"BracketLeft", VK_OEM_4, 47},
    {"BracketRight", VK_OEM_6, 48}, {"Backslash", VK_OEM_5, 49}, {"Semicolon", VK_OEM_1, 51},
    {"Quote", VK_OEM_7, 52}, {"Backquote", VK_OEM_3, 53}, {"Comma", VK_OEM_COMMA, 54},
    {"Period", VK_OEM_PERIOD, 55}, {"Slash", VK_OEM_2, 56}, {"IntlBackslash", VK_OEM_102, 100},
    {"CapsLock", VK_CAPITAL, 57}, {"PrintScreen", VK_SNAPSHOT, 70}, {"ScrollLock", VK_SCROLL, 71},
    {"Pause", VK_PAUSE, 72}, {"Insert", VK_INSERT, 73}, {"Home", VK_HOME, 74}, {"PageUp", VK_PRIOR, 75},
    {"Delete", VK_DELETE, 76}, {"End", VK_END, 77}, {"PageDown", VK_NEXT, 78}, {"ArrowRight", VK_RIGHT, 79},
    {"ArrowLeft", VK_LEFT, 80}, {"ArrowDown", VK_DOWN, 81}, {"ArrowUp", VK_UP, 82},
    {"NumLock", VK_NUMLOCK, 83}, {"NumpadDivide", VK_DIVIDE, 84}, {"NumpadMultiply", VK_MULTIPLY, 85},
    {"NumpadSubtract", VK_SUBTRACT, 86}, {"NumpadAdd", VK_ADD, 87}, {"Numpad0", VK_NUMPAD0, 98},
    {"NumpadDecimal", VK_DECIMAL, 99}, {"ContextMenu", VK_APPS, 101},
    {"ControlLeft", VK_CONTROL, 224}, {"ShiftLeft", VK_SHIFT, 225}, {"AltLeft", VK_MENU, 226},
    {"MetaLeft", VK_LWIN, 227}, {"ControlRight", VK_CONTROL, 228}, {"ShiftRight", VK_SHIFT, 229},
    {"AltRight", VK_MENU, 230}, {"MetaRight", VK_RWIN, 231},
};

bool StartsWith(const char* text, const char* prefix, const char** rest)
{
    const size_t n = strlen(prefix);
    if (strncmp(text, prefix, n) != 0) return false;
    *rest = text + n;
    return true;
}

// For example (-3, 5) packs to 0x0005FFFD.
LPARAM ClientPoint(int x, int y)
{
    // Left of or above the client area (while a button is held) stays negative, as 16-bit
    // two's complement, the way the platform packs positions.
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

WPARAM MouseKeys(const WebEvent& event)
{
    WPARAM keys = 0;
    if (event.buttons & 1) keys |= MK_LBUTTON;
    if (event.buttons & 2) keys |= MK_RBUTTON;
    if (event.buttons & 4) keys |= MK_MBUTTON;
    if (event.modifiers & 1) keys |= MK_SHIFT;
    if (event.modifiers & 2) keys |= MK_CONTROL;
    return keys;
}

constexpr int ALT = 4;

} // namespace

// The outputs are written only when the answer is true.
bool VirtualKeyFromCode(const char* code, UINT* virtualKey, int* scanCode)
{
    const char* rest = nullptr;
    // Requiring the end of the string after one character keeps longer names out. KeyB gives 'B'
    // and 4 + 1 = 5.
    if (StartsWith(code, "Key", &rest) && rest[0] >= 'A' && rest[0] <= 'Z' && !rest[1]) {
        *virtualKey = static_cast<UINT>(rest[0]);
        *scanCode = 4 + (rest[0] - 'A');
        return true;
    }
    // USB usages put 0 after 9: Digit1 gives 30, Digit9 gives 38 and Digit0 gives 39.
    if (StartsWith(code, "Digit", &rest) && rest[0] >= '0' && rest[0] <= '9' && !rest[1]) {
        *virtualKey = static_cast<UINT>(rest[0]);
        *scanCode = rest[0] == '0' ? 39 : 30 + (rest[0] - '1');
        return true;
    }
    // Numpad7 gives VK_NUMPAD0 + 7 and 89 + 6 = 95. Names such as NumpadEnter fail the digit test
    // and go on to the table.
    if (StartsWith(code, "Numpad", &rest) && rest[0] >= '1' && rest[0] <= '9' && !rest[1]) {
        *virtualKey = VK_NUMPAD0 + static_cast<UINT>(rest[0] - '0');
        *scanCode = 89 + (rest[0] - '1');
        return true;
    }
    if (StartsWith(code, "F", &rest) && rest[0] >= '1' && rest[0] <= '9') {
        // One or two digits are read and anything else becomes 0, which the range check refuses.
        // F12 gives 1 * 10 + 2 = 12 and scan code 58 + 11 = 69; F13 is refused.
        const int n = rest[1] ? (rest[1] >= '0' && rest[1] <= '9' && !rest[2] ? (rest[0] - '0') * 10 + rest[1] - '0' : 0)
                              : rest[0] - '0';
        if (n >= 1 && n <= 12) {
            *virtualKey = VK_F1 + static_cast<UINT>(n - 1);
            *scanCode = 58 + (n - 1);
            return true;
        }
        return false;
    }
    for (const KeyName& key : KEYS) {
        if (strcmp(code, key.code) == 0) {
            *virtualKey = key.virtualKey;
            *scanCode = key.scanCode;
            return true;
        }
    }
    return false;
}

void PostWebEvent(const WebEvent& event, HWND window)
{
    switch (event.type) {
    case WebEvent::KEY_DOWN:
    case WebEvent::KEY_UP: {
        UINT key = 0;
        int scanCode = 0;
        const bool down = event.type == WebEvent::KEY_DOWN;
        // A key without a mapping posts no key message, but its character, if it has one, is still
        // posted below.
        if (VirtualKeyFromCode(event.code, &key, &scanCode)) {
            const bool alt = (event.modifiers & ALT) != 0;
            // Keys held with Alt, and F10, are system keys.
            const bool system = alt || key == VK_MENU || key == VK_F10;
            const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
            // Repeat count 1, the scan code, the previous state and the transition bits.
            LPARAM flags = 1 | (static_cast<LPARAM>(scanCode & 0xFF) << 16);
            // A release always reports the key as previously down. A first press of KeyA has flags
            // 0x00040001, and its release 0xC0040001.
            if (!down || event.repeat) flags |= LPARAM{1} << 30;
            if (!down) flags |= LPARAM{1} << 31;
            // Bit 29 says Alt is held, so F10 pressed alone is a system key without it.
            if (system && alt) flags |= LPARAM{1} << 29;
            PostMessageA(window, message, key, flags);
        }
        // Posted after the key message, so the procedure sees the press before its character. Held
        // keys post a character for each repeat that carries one.
        if (down && event.character > 0 && event.character <= 0xFF)
            PostMessageA(window, (event.modifiers & ALT) ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(event.character), 1);
        return;
    }
    case WebEvent::MOUSE_MOVE:
        PostMessageA(window, WM_MOUSEMOVE, MouseKeys(event), ClientPoint(event.x, event.y));
        return;
    case WebEvent::MOUSE_DOWN:
    case WebEvent::MOUSE_UP: {
        const bool down = event.type == WebEvent::MOUSE_DOWN;
        UINT message = 0;
        // These numbers are not the bits of event.buttons: here 1 is middle and 2 is right, while
        // the mask uses 4 for middle and 2 for right.
        switch (event.button) {
        case 0: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case 2: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case 1: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        // Other buttons, such as back and forward, post nothing.
        default: return;
        }
        PostMessageA(window, message, MouseKeys(event), ClientPoint(event.x, event.y));
        return;
    }
    case WebEvent::WHEEL: {
        // WHEEL_DELTA a notch, positive away from the user, held to the 16 bits of wParam; the
        // pointer's place in screen coordinates, as the platform gives it with this message.
        const int delta = std::clamp(event.wheelDelta, -SHRT_MAX, static_cast<int>(SHRT_MAX));
        if (delta == 0) return;
        POINT at = {event.x, event.y};
        ClientToScreen(window, &at);
        // The signed delta fills the high word: -120 with only Shift held gives 0xFF880004.
        const WPARAM wParam = MAKEWPARAM(MouseKeys(event), static_cast<WORD>(static_cast<int16_t>(delta)));
        PostMessageA(window, WM_MOUSEWHEEL, wParam, MAKELPARAM(at.x, at.y));
        return;
    }
    // The window argument plays no part here: focus and activation are taken from whichever
    // windows the desktop records as holding them.
    case WebEvent::BLUR:
        UserDeactivatedApp();
        return;
    case WebEvent::FOCUS:
        // Does nothing when this window is already the foreground one, so a repeated focus event
        // sends no second round of activation messages.
        UserActivatedWindow(window);
        return;
    default:
        return;
    }
}

} // namespace zelvo::platform
