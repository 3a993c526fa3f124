/*
 * Turns SDL keyboard, text, mouse and wheel events into Win32 window messages. PostInputEvent
 * picks the case by event type, has the helpers work out the virtual key, the Latin-1 characters
 * or the scaled mouse position, and queues the result with PostMessageA. One piece of state
 * outlives a call: each key event stores its modifiers, and a later text event reads them to
 * choose its message. Events must therefore be passed in the order SDL delivers them, keys before
 * their text.
 */
#include "sdl_input.h"

#include <algorithm>
#include <climits>

namespace zelvo::platform {

namespace {

// Divides window pixels by the scale and packs the result as x in the low word and y in the high
// word. Negative values round away from zero, so a pointer just outside the edge never lands on
// view pixel 0: at scale 2, x = 5 gives 2, -1 gives -1 and -3 gives -2.
LPARAM ClientPoint(int x, int y, int scale)
{
    // Guards the divisions below against a zero or negative scale.
    if (scale < 1) scale = 1;
    // Positions left of or above the client area (while a button is held) stay negative,
    // as 16-bit two's complement, the way the platform packs them.
    const int vx = x >= 0 ? x / scale : -((-x + scale - 1) / scale);
    const int vy = y >= 0 ? y / scale : -((-y + scale - 1) / scale);
    return MAKELPARAM(static_cast<WORD>(vx), static_cast<WORD>(vy));
}

// The modifiers as the newest key event left them. SDL sends a key's text right after the key
// itself, so this is the state the text was typed in (SDL_GetModState would already tell the
// state after every event still waiting).
Uint16 keyModifiers = 0;

// Builds the MK_ flags from SDL's state at the time of the call, not from the event being
// translated.
WPARAM MouseKeys()
{
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mods = SDL_GetModState();
    WPARAM keys = 0;
    if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
    if (mods & KMOD_SHIFT) keys |= MK_SHIFT;
    if (mods & KMOD_CTRL) keys |= MK_CONTROL;
    return keys;
}

} // namespace

// Maps by key position, not by the character the user's layout prints there. The range tests rely
// on SDL numbering these keys consecutively. Zero follows 9 in SDL's order, on the main row and
// the keypad alike, so both zeros have their own cases. Left and right Shift, Control and Alt
// share one code each.
UINT VirtualKeyFromScancode(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return VK_F1 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1);
    switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_NONUSHASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    default: return 0;
    }
}

// Decodes one UTF-8 sequence per pass. The lead byte gives the top bits and the number of
// continuation bytes, each of which adds six more: C3 A9 starts as 3, then becomes (3 << 6) | 0x29
// = 0xE9. The text must be non-null and zero-terminated.
std::string Latin1FromUtf8(const char* text)
{
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t code = 0;
        int extra = 0;
        if (*p < 0x80) { code = *p; extra = 0; }
        else if ((*p & 0xE0) == 0xC0) { code = *p & 0x1F; extra = 1; }
        else if ((*p & 0xF0) == 0xE0) { code = *p & 0x0F; extra = 2; }
        else if ((*p & 0xF8) == 0xF0) { code = *p & 0x07; extra = 3; }
        else { ++p; continue; } // a stray continuation byte
        ++p;
        bool complete = true;
        // The terminating zero is not a continuation byte, so a sequence cut short at the end
        // stops here instead of reading past it.
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) { complete = false; break; }
            code = (code << 6) | (*p & 0x3F);
        }
        // The byte that broke the sequence has not been consumed, so the next pass reads it as a
        // new lead byte.
        if (!complete) continue;
        // Leaves out control codes, including 0x7F to 0x9F; whatever passes fits in one byte.
        const bool printable = (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF);
        if (printable) out += static_cast<char>(code);
    }
    return out;
}

bool PostInputEvent(const SDL_Event& event, HWND window, int scale)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Stored before the lookup, so keys without a virtual-key code update it too.
        keyModifiers = event.key.keysym.mod;
        const UINT key = VirtualKeyFromScancode(event.key.keysym.scancode);
        if (!key) return true;
        const bool down = event.type == SDL_KEYDOWN;
        // Keys held with Alt, and F10, are system keys.
        const bool system = (event.key.keysym.mod & KMOD_ALT) || key == VK_MENU || key == VK_F10;
        const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        // Repeat count 1, the scan code, the previous state and the transition bits.
        LPARAM flags = 1 | (static_cast<LPARAM>(event.key.keysym.scancode & 0xFF) << 16);
        // Bit 30 says the key was already down, which holds for a repeat and for a release; bit 31
        // marks the release alone.
        if (!down || event.key.repeat) flags |= LPARAM{1} << 30;
        if (!down) flags |= LPARAM{1} << 31;
        // Bit 29 means Alt is held, so F10 pressed by itself is a system key without it.
        if (system && (event.key.keysym.mod & KMOD_ALT)) flags |= LPARAM{1} << 29;
        PostMessageA(window, message, key, flags);
        return true;
    }
    case SDL_TEXTINPUT: {
        // Typed with Alt held, a character belongs to the system, as its key does.
        const UINT message = (keyModifiers & KMOD_ALT) ? WM_SYSCHAR : WM_CHAR;
        // The unsigned cast keeps characters from 0x80 up from being sign-extended where char is
        // signed: 0xE9 must arrive as 233.
        for (char c : Latin1FromUtf8(event.text.text))
            PostMessageA(window, message, static_cast<unsigned char>(c), 1);
        return true;
    }
    case SDL_MOUSEMOTION:
        PostMessageA(window, WM_MOUSEMOVE, MouseKeys(), ClientPoint(event.motion.x, event.motion.y, scale));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        UINT message = 0;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        // Other buttons count as handled but post nothing.
        default: return true;
        }
        PostMessageA(window, message, MouseKeys(), ClientPoint(event.button.x, event.button.y, scale));
        return true;
    }
    case SDL_MOUSEWHEEL: {
        // Whole notches, WHEEL_DELTA each, positive away from the user; the pointer's place in
        // screen coordinates, as the platform gives it with this message.
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // A purely horizontal scroll ends here.
        if (notches == 0) return true;
        // The limit is 32767 / 120 = 273 notches, or 32760; one more would give 32880 and wrap to
        // a negative turn.
        notches = std::clamp(notches, -SHRT_MAX / WHEEL_DELTA, SHRT_MAX / WHEEL_DELTA); // the 16 bits of wParam
        const LPARAM client = ClientPoint(event.wheel.mouseX, event.wheel.mouseY, scale);
        // LOWORD and HIWORD are unsigned, so the casts restore the sign: 0xFFFE becomes -2, not
        // 65534.
        POINT point = {static_cast<int16_t>(LOWORD(client)), static_cast<int16_t>(HIWORD(client))};
        ClientToScreen(window, &point);
        const WPARAM wParam = MAKEWPARAM(MouseKeys(), static_cast<WORD>(static_cast<int16_t>(notches * WHEEL_DELTA)));
        PostMessageA(window, WM_MOUSEWHEEL, wParam, MAKELPARAM(point.x, point.y));
        return true;
    }
    default:
        return false;
    }
}

} // namespace zelvo::platform
