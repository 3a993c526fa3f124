// sdl_input.h: the user's keyboard, typed text and mouse from SDL's events, handed to the
// desktop's input entries (desktop.h), which make the platform's messages: keys by their scan
// codes (USB HID usages), typed text as its characters, the mouse in view pixels (the window's
// scale divided out), the wheel's notches in 120ths. Return, Backspace, Tab and Escape come as
// characters from TranslateMessage, not from SDL's text.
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
