// sdl_message_box.h: the SDL device's message box, a window of its own drawn with the
// platform's text renderer (gdi_text.h), so that it can do what SDL's simple message box cannot:
//
// - lines wider than the screen allows are wrapped, as the platform's own message boxes wrap
//   them, so no text is cut off on a small screen;
// - an unattended run does not wait for ever: the box can be given a time after which it
//   counts as answered;
// - the process can still end while it is open (the device's end on SIGTERM and SIGINT is
//   checked while the box waits).
//
//   MessageBoxAnswer answer = ShowSdlMessageBox("Zelvo Error", text, 10, EndIfAsked);
#ifndef ZELVO_PLATFORM_SDL_SDL_MESSAGE_BOX_H
#define ZELVO_PLATFORM_SDL_SDL_MESSAGE_BOX_H

#include <string>
#include <vector>

namespace zelvo::platform {

// Breaks text into lines no wider than maxWidth pixels as `width` measures them: at the
// text's own line ends, then at spaces (which end the line they break); a word wider than a
// whole line is broken where it must. Every character of the text but the breaking spaces
// and line ends is on some line, in order.
std::vector<std::string> WrapMessageText(const std::string& text, int maxWidth, int (*width)(const char*, int));

enum class MessageBoxAnswer {
    Ok,       // the user answered it (OK, Return, Space, Escape, or closing the box)
    TimedOut, // seconds passed with no answer
    NotShown, // no window could be opened (or there is no font): the caller shows another box
};

// Shows a modal box with one OK button in the middle of the screen and waits for the answer;
// with seconds > 0, no longer than that. `whileWaiting` is called several times a second
// while the box is open (it may end the process).
MessageBoxAnswer ShowSdlMessageBox(const char* caption, const char* text, int seconds, void (*whileWaiting)());

} // namespace zelvo::platform

#endif
