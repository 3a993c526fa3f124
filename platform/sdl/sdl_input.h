// sdl_input.h: the user's keyboard, typed text and mouse, as the platform's messages.
//
// Keys become WM_KEYDOWN / WM_KEYUP with the platform's virtual-key codes of a US keyboard
// (letters, digits, F1..F12, arrows, Home/End/PageUp/PageDown/Insert/Delete, Escape, Tab,
// Return, Backspace, Space, Shift/Control, the numeric keypad, the OEM punctuation keys), key
// repeat as repeated WM_KEYDOWN; keys held with Alt, and F10, as WM_SYSKEYDOWN / WM_SYSKEYUP.
// Typed text becomes WM_CHAR in the window's 8-bit character set (Latin-1; characters outside
// it are dropped), or WM_SYSCHAR when typed with Alt held; Return, Backspace, Tab and Escape
// come from TranslateMessage instead.
// Mouse messages carry client-area coordinates in view pixels, divided by the window's scale;
// left, right and middle buttons; no double-click messages. The wheel's notches become
// WM_MOUSEWHEEL (WHEEL_DELTA a notch, positive away from the user, the pointer in screen
// coordinates).
#ifndef ZELVO_PLATFORM_SDL_SDL_INPUT_H
#define ZELVO_PLATFORM_SDL_SDL_INPUT_H

#include <windows.h>

#include <SDL.h>

#include <string>

namespace zelvo::platform {

// The virtual-key code for a key position, or 0 for a key the platform has no code for.
UINT VirtualKeyFromScancode(SDL_Scancode scancode);

// The Latin-1 characters of a UTF-8 text, printable ones only; others are dropped.
std::string Latin1FromUtf8(const char* text);

// Posts the messages for one SDL input event to `window` (shown `scale` times larger);
// false when the event is not input.
bool PostInputEvent(const SDL_Event& event, HWND window, int scale);

} // namespace zelvo::platform

#endif
