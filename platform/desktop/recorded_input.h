// recorded_input.h: the user's input as events of frames, recorded (ZELVO_RECORD=FILE) and
// replayed (ZELVO_REPLAY=FILE).
//
// Every input the desktop's entries take from a device (desktop.h: keys, characters, the
// pointer, buttons, the wheel, focus, pads, a close) becomes one InputEvent and goes through
// DeliverInput, the one place that turns it into messages and pad states; a replay delivers
// the file's events through the same place. A frame is one empty look at the message queue by
// the game's loop (PeekMessageA answering FALSE, after which the game plays a frame): frame N's
// events are delivered before the game's frame N, counted from 0.
//
// The file is text, one event a line, "FRAME EVENT ARGS"; # starts a comment:
//   12 key down 0x41            (a virtual-key code; "repeat" and "alt" may follow)
//   14 key up 0x41              ("alt" may follow)
//   15 char 65                  (a character code; "alt" may follow)
//   20 mouse move 100 50        (client-area view pixels)
//   21 mouse down left          (left, middle, right; at the last position, or at X Y given after)
//   22 mouse up left
//   30 wheel 120                (120ths of a notch; at the last position, or at X Y given after)
//   35 focus out / 36 focus in
//   40 pad 0 connect "Pad name" / 90 pad 0 disconnect
//   41 pad 0 down A / 44 pad 0 up A        (A B X Y LB RB BACK START LS RS UP DOWN LEFT RIGHT)
//   45 pad 0 axis LX 20000                 (LX LY RX RY -32768..32767, Y up; LT RT 0..255)
//   300 close                   (the user closed the main window)
// The recorder writes exactly these forms, so a recording replayed and recorded again is the
// same file. While a replay runs (until its last event is delivered) live input is ignored,
// except a close, and the platform's test clock is on: a frame after the first that did not
// move it (no frame rate of the game's own slept) moves it by 1/60 s.
#ifndef ZELVO_PLATFORM_DESKTOP_RECORDED_INPUT_H
#define ZELVO_PLATFORM_DESKTOP_RECORDED_INPUT_H

#include <windows.h>

#include <platform/desktop/desktop.h>

#include <cstdint>
#include <string>

namespace zelvo::platform {

struct InputEvent {
    enum class Kind { KEY, CHARACTER, MOUSE_MOVE, MOUSE_BUTTON, WHEEL, FOCUS, PAD_CONNECT, PAD_DISCONNECT, PAD_BUTTON, PAD_AXIS, CLOSE };
    Kind kind = Kind::KEY;
    int frame = 0;
    bool down = false;            // a key, a mouse button, a pad button; FOCUS: in
    UINT key = 0;                 // KEY: the virtual-key code
    int scanCode = 0;             // KEY: the usage the device read (0: one the code stands for)
    bool repeat = false, alt = false;
    uint32_t character = 0;       // CHARACTER
    int x = 0, y = 0;             // MOUSE_*, WHEEL: client-area view pixels
    bool at = false;              // MOUSE_BUTTON, WHEEL: x and y given (not the last position)
    MouseButton button = MouseButton::LEFT;
    int64_t wheel = 0;            // WHEEL: 120ths of a notch
    int pad = 0;                  // PAD_*: 0..3
    std::string name;             // PAD_CONNECT
    int padControl = 0;           // PAD_BUTTON: an XINPUT_GAMEPAD_* bit; PAD_AXIS: a PadAxis
    int value = 0;                // PAD_AXIS
    // The buttons and modifiers held: as the device has them for live events, as the replay's
    // own events built them for replayed ones.
    PointerState pointer;
};

// The pad's axes, in the file's names.
enum PadAxis { PAD_AXIS_LX, PAD_AXIS_LY, PAD_AXIS_RX, PAD_AXIS_RY, PAD_AXIS_LT, PAD_AXIS_RT, PAD_AXIS_COUNT };

// One line of a record; false with the reason when it is not one (a comment or an empty line
// is not an event either: false with an empty reason).
bool ParseInputEvent(const std::string& line, InputEvent* event, std::string* reason);
// The line the recorder writes for an event (without its line end).
std::string FormatInputEvent(const InputEvent& event);

// The one way input reaches the game: records the event (ZELVO_RECORD) and posts its messages,
// or changes the pad's state, as the user's action would (user_input.cpp).
void DeliverInput(InputEvent event);
// The same for a window a device named (a live event).
void DeliverTo(HWND window, const InputEvent& event);

// ZELVO_RECORD: writes the event down at the current frame (DeliverInput calls it first).
void RecordDeliveredInput(const InputEvent& event);

// True while a replay runs: the live entries then drop what the devices report.
bool ReplayingInput();

// PeekMessageA, before the device is asked: the settings are read at the first call; a replay
// delivers every event due by the current frame.
void DeliverRecordedInput();
// PeekMessageA found the queue empty: a frame ends (the replay's clock step).
void RecordedFrameEnded();

// Forgets the replay and the recording, and reads the settings again at the next look (tests).
void ResetRecordedInput();

} // namespace zelvo::platform

#endif
