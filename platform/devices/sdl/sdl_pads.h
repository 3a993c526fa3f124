// sdl_pads.h: SDL's game controllers as the desktop's pads (desktop.h): each controller SDL
// opens takes the first free of the four places while it is plugged in, its buttons as
// XInput's bits, its sticks with Y turned over (SDL's Y grows downward, XInput's upward), its
// triggers from SDL's 0..32767 to XInput's 0..255, and its rumble through SDL's. Every button
// event between two looks at the queue is handed on, so a press shorter than a frame still
// reaches the game.
#ifndef ZELVO_PLATFORM_SDL_SDL_PADS_H
#define ZELVO_PLATFORM_SDL_SDL_PADS_H

#include <SDL.h>

namespace zelvo::platform {

class SdlPads {
public:
    // SDL's game controller part, once; without it there are no pads (nothing is said).
    void Open();
    void Close();
    // Hands a controller event to the desktop; false when the event is not one.
    bool Handle(const SDL_Event& event);
    void Rumble(int pad, int lowSpeed, int highSpeed);

    // The conversions, for the tests.
    static int XInputButton(int sdlButton);   // 0 for a button XInput has not
    static int TurnedOver(int value);         // a Y axis: -32768..32767 the other way up
    static int Trigger(int value);            // 0..32767 to 0..255

private:
    bool tried_ = false;
    bool open_ = false;
    SDL_GameController* controllers_[4] = {};
    SDL_JoystickID ids_[4] = {-1, -1, -1, -1};

    int PlaceOf(SDL_JoystickID id) const;
};

} // namespace zelvo::platform

#endif
