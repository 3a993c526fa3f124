// web_pads.h: the page's gamepads (the Gamepad API, navigator.getGamepads) as the desktop's pads
// (desktop.h). The browser gives a pad's state, not its events: the pads are read once a frame
// and what changed is handed on, so a press shorter than a frame can be missed. Only pads with
// the standard mapping count, in the place the browser gives them (0..3): buttons 0..15 as
// XInput's (A B X Y, LB RB, LT RT as the triggers, Back Start, LS RS, the pad's four ways), axes
// 0..3 as the sticks with Y turned over, from -1..1 to -32768..32767, the triggers' values from
// 0..1 to 0..255. Rumble goes to the pad's vibrationActuator ("dual-rumble"), where it has one.
#ifndef ZELVO_PLATFORM_WEB_WEB_PADS_H
#define ZELVO_PLATFORM_WEB_WEB_PADS_H

#include <platform/desktop/desktop.h>

#include <string>

namespace zelvo::platform {

class WebPads {
public:
    // Reads the pads and hands the changes to the desktop.
    void Poll();
    void Rumble(int pad, int lowSpeed, int highSpeed);

    // A pad as the page read it: connected, buttons (XInput's bits), LX LY RX RY LT RT.
    struct Read {
        bool connected = false;
        int buttons = 0;
        int axes[6] = {};
        std::string name;
    };
    // Hands the difference from `before` to `now` to the desktop (tests).
    static void HandOn(int pad, const Read& before, const Read& now);

private:
    Read last_[PAD_SLOTS];
};

} // namespace zelvo::platform

#endif
