#include "sdl_input.h"

#include <platform/desktop/desktop.h>


namespace zelvo::platform {

namespace {

// A position in the window in view pixels: left of or above the client area (while a button
// is held) it stays negative.
POINT ViewPoint(int x, int y, int scale)
{
    if (scale < 1) scale = 1;
    return {x >= 0 ? x / scale : -((-x + scale - 1) / scale), y >= 0 ? y / scale : -((-y + scale - 1) / scale)};
}

// The modifiers as the newest key event left them. SDL sends a key's text right after the key
// itself, so this is the state the text was typed in (SDL_GetModState would already tell the
// state after every event still waiting).
Uint16 keyModifiers = 0;

PointerState Pointer()
{
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mods = SDL_GetModState();
    PointerState state;
    state.left = buttons & SDL_BUTTON_LMASK;
    state.right = buttons & SDL_BUTTON_RMASK;
    state.middle = buttons & SDL_BUTTON_MMASK;
    state.shift = mods & KMOD_SHIFT;
    state.control = mods & KMOD_CTRL;
    return state;
}

} // namespace

UINT VirtualKeyFromScancode(SDL_Scancode scancode)
{
    // SDL's scan codes are the keys' USB HID usages.
    return VirtualKeyFromUsage(static_cast<int>(scancode));
}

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
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) { complete = false; break; }
            code = (code << 6) | (*p & 0x3F);
        }
        if (!complete) continue;
        const bool printable = (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF);
        if (printable) out += static_cast<char>(code);
    }
    return out;
}

bool PostInputEvent(const SDL_Event& event, HWND window, int scale)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        keyModifiers = event.key.keysym.mod;
        UserPressedKey(window, event.key.keysym.scancode, event.type == SDL_KEYDOWN, event.key.repeat != 0,
                       (event.key.keysym.mod & KMOD_ALT) != 0);
        return true;
    case SDL_TEXTINPUT:
        // Typed with Alt held, a character belongs to the system, as its key does.
        for (char c : Latin1FromUtf8(event.text.text))
            UserTypedCharacter(window, static_cast<unsigned char>(c), (keyModifiers & KMOD_ALT) != 0);
        return true;
    case SDL_MOUSEMOTION: {
        const POINT at = ViewPoint(event.motion.x, event.motion.y, scale);
        UserMovedPointer(window, at.x, at.y, Pointer());
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        MouseButton button;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT: button = MouseButton::LEFT; break;
        case SDL_BUTTON_RIGHT: button = MouseButton::RIGHT; break;
        case SDL_BUTTON_MIDDLE: button = MouseButton::MIDDLE; break;
        default: return true;
        }
        const POINT at = ViewPoint(event.button.x, event.button.y, scale);
        UserPressedButton(window, button, event.type == SDL_MOUSEBUTTONDOWN, at.x, at.y, Pointer());
        return true;
    }
    case SDL_MOUSEWHEEL: {
        // A "natural" scrolling wheel reports the same turn reversed.
        int64_t notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        const POINT at = ViewPoint(event.wheel.mouseX, event.wheel.mouseY, scale);
        UserTurnedWheel(window, notches * WHEEL_DELTA, at.x, at.y, Pointer());
        return true;
    }
    default:
        return false;
    }
}

} // namespace zelvo::platform
