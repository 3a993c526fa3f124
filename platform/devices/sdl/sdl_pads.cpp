/*
 * Turns SDL controller events into the desktop's pad calls. Handle opens an added controller and
 * gives it a place; later button and axis events find that place by instance id through PlaceOf
 * and go through the conversions. Rumble goes the other way, from place to controller.
 * controllers_ and ids_ run in parallel, and a null controller marks a free place. Open has to
 * succeed first, since Handle takes no controller before that.
 */
#include <platform/devices/sdl/sdl_pads.h>

#include <platform/desktop/desktop.h>
#include <platform/desktop/recorded_input.h>

#include <xinput.h>

#include <algorithm>

namespace zelvo::platform {

void SdlPads::Open()
{
    // One attempt for the object's life: tried_ stays set after a failure and after Close, so a
    // later call does nothing.
    if (open_ || tried_) return;
    tried_ = true;
    open_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Controllers already plugged in come as SDL_CONTROLLERDEVICEADDED events too.
}

void SdlPads::Close()
{
    if (!open_) return;
    // The controllers are closed before the subsystem they belong to. The desktop gets no
    // UserDisconnectedPad for them.
    for (int place = 0; place < PAD_SLOTS; ++place) {
        if (controllers_[place]) SDL_GameControllerClose(controllers_[place]);
        controllers_[place] = nullptr;
        ids_[place] = -1;
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    open_ = false;
}

int SdlPads::PlaceOf(SDL_JoystickID id) const
{
    // A free place keeps id -1, which is also SDL's invalid instance id, so the controller is
    // tested too.
    for (int place = 0; place < PAD_SLOTS; ++place)
        if (controllers_[place] && ids_[place] == id) return place;
    return -1;
}

int SdlPads::XInputButton(int sdlButton)
{
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return XINPUT_GAMEPAD_A;
    case SDL_CONTROLLER_BUTTON_B: return XINPUT_GAMEPAD_B;
    case SDL_CONTROLLER_BUTTON_X: return XINPUT_GAMEPAD_X;
    case SDL_CONTROLLER_BUTTON_Y: return XINPUT_GAMEPAD_Y;
    case SDL_CONTROLLER_BUTTON_BACK: return XINPUT_GAMEPAD_BACK;
    case SDL_CONTROLLER_BUTTON_START: return XINPUT_GAMEPAD_START;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return XINPUT_GAMEPAD_LEFT_THUMB;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return XINPUT_GAMEPAD_RIGHT_THUMB;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return XINPUT_GAMEPAD_LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return XINPUT_GAMEPAD_RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return XINPUT_GAMEPAD_DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return XINPUT_GAMEPAD_DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return XINPUT_GAMEPAD_DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return XINPUT_GAMEPAD_DPAD_RIGHT;
    default: return 0; // the guide button, paddles, touchpad ...
    }
}

int SdlPads::TurnedOver(int value)
{
    // Negating as int leaves room for 32768 before the clamp; 32767 becomes -32767, so a 16-bit
    // input never gives -32768.
    return std::clamp(-value, -32768, 32767); // SDL's -32768 (all the way up) is XInput's 32767
}

int SdlPads::Trigger(int value)
{
    // Adding 16383, about half the divisor, rounds to the nearest step: 64 gives 0, 65 gives 1 and
    // 32767 gives 255.
    return (std::clamp(value, 0, 32767) * 255 + 16383) / 32767;
}

bool SdlPads::Handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        if (!open_) return true;
        // In this event `which` is a device index; in the others it is the instance id, which is
        // therefore fetched from the opened controller.
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (!controller) return true;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (PlaceOf(id) >= 0) { // already ours (added twice at start)
            // SDL counts the opens of one device, so this gives back only the second and the
            // stored pointer stays good.
            SDL_GameControllerClose(controller);
            return true;
        }
        // The lowest free place is taken, so a new pad fills the first gap and the others keep
        // their numbers.
        int place = 0;
        while (place < PAD_SLOTS && controllers_[place]) ++place;
        if (place == PAD_SLOTS) { // a fifth pad: not seen while four are plugged in
            SDL_GameControllerClose(controller);
            return true;
        }
        controllers_[place] = controller;
        ids_[place] = id;
        const char* name = SDL_GameControllerName(controller);
        UserConnectedPad(place, name ? name : "");
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        const int place = PlaceOf(event.cdevice.which);
        if (place < 0) return true;
        SDL_GameControllerClose(controllers_[place]);
        controllers_[place] = nullptr;
        ids_[place] = -1;
        UserDisconnectedPad(place);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const int place = PlaceOf(event.cbutton.which);
        const int button = XInputButton(event.cbutton.button);
        // Buttons XInput lacks map to 0 and are dropped, as are those of a controller without a
        // place; the event still counts as handled.
        if (place >= 0 && button) UserPressedPadButton(place, button, event.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const int place = PlaceOf(event.caxis.which);
        if (place < 0) return true;
        const int value = event.caxis.value;
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: UserMovedPadAxis(place, PAD_AXIS_LX, value); break;
        case SDL_CONTROLLER_AXIS_LEFTY: UserMovedPadAxis(place, PAD_AXIS_LY, TurnedOver(value)); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: UserMovedPadAxis(place, PAD_AXIS_RX, value); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: UserMovedPadAxis(place, PAD_AXIS_RY, TurnedOver(value)); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: UserMovedPadAxis(place, PAD_AXIS_LT, Trigger(value)); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: UserMovedPadAxis(place, PAD_AXIS_RT, Trigger(value)); break;
        default: break;
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_JOYAXISMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYHATMOTION:
    case SDL_JOYBALLMOTION:
        return true; // the controller events stand for these
    default:
        return false;
    }
}

void SdlPads::Rumble(int pad, int lowSpeed, int highSpeed)
{
    // The casts below keep the low 16 bits, so speeds belong in 0..65535. With both at zero the
    // duration is 0 too, which stops the motors.
    if (pad < 0 || pad >= PAD_SLOTS || !controllers_[pad]) return;
    // XInput's motors run until told otherwise; SDL's for at most the time given.
    SDL_GameControllerRumble(controllers_[pad], static_cast<Uint16>(lowSpeed), static_cast<Uint16>(highSpeed),
                             lowSpeed || highSpeed ? 0xFFFFFFFFu : 0);
}

} // namespace zelvo::platform
