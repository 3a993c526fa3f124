// The user's keyboard and mouse as the platform's messages: one translation for every device
// (desktop.h says what each entry posts).
#include <platform/desktop/desktop.h>
#include <platform/desktop/recorded_input.h>

#include <algorithm>
#include <climits>

namespace zelvo::platform {

namespace {

// Each coordinate keeps its low 16 bits, x in the low word and y in the high one. A point left of
// or above the client area survives as two's complement: x = -5 is packed as 0xFFFB, which a
// reader gets back by sign-extending the word.
LPARAM ClientPoint(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

WPARAM MouseKeys(const PointerState& state)
{
    WPARAM keys = 0;
    if (state.left) keys |= MK_LBUTTON;
    if (state.right) keys |= MK_RBUTTON;
    if (state.middle) keys |= MK_MBUTTON;
    if (state.shift) keys |= MK_SHIFT;
    if (state.control) keys |= MK_CONTROL;
    return keys;
}

} // namespace

// Takes USB HID keyboard usage numbers, and 0 means the usage has no virtual key here. The runs
// that are consecutive in both numberings are computed (usage 6 gives 'A' + 2 = 'C'); the switch
// holds the rest. The digit 0 and keypad 0 need cases of their own because their usages follow the
// 9 while their virtual keys come before the 1.
UINT VirtualKeyFromUsage(int usage)
{
    if (usage >= 4 && usage <= 29) return 'A' + (usage - 4);         // letters
    if (usage >= 30 && usage <= 38) return '1' + (usage - 30);        // digits 1..9
    if (usage >= 58 && usage <= 69) return VK_F1 + (usage - 58);      // F1..F12
    if (usage >= 89 && usage <= 97) return VK_NUMPAD0 + 1 + (usage - 89); // keypad 1..9
    switch (usage) {
    case 39: return '0';
    case 40: return VK_RETURN;
    case 88: return VK_RETURN; // keypad Enter
    case 41: return VK_ESCAPE;
    case 42: return VK_BACK;
    case 43: return VK_TAB;
    case 44: return VK_SPACE;
    case 45: return VK_OEM_MINUS;
    case 46: return VK_OEM_PLUS;
    case 47: return VK_OEM_4;
    case 48: return VK_OEM_6;
    case 49: return VK_OEM_5;
    case 50: return VK_OEM_5; // the non-US # key
    case 51: return VK_OEM_1;
    case 52: return VK_OEM_7;
    case 53: return VK_OEM_3;
    case 54: return VK_OEM_COMMA;
    case 55: return VK_OEM_PERIOD;
    case 56: return VK_OEM_2;
    case 100: return VK_OEM_102; // the non-US backslash key
    case 57: return VK_CAPITAL;
    case 70: return VK_SNAPSHOT;
    case 71: return VK_SCROLL;
    case 72: return VK_PAUSE;
    case 73: return VK_INSERT;
    case 74: return VK_HOME;
    case 75: return VK_PRIOR;
    case 76: return VK_DELETE;
    case 77: return VK_END;
    case 78: return VK_NEXT;
    case 79: return VK_RIGHT;
    case 80: return VK_LEFT;
    case 81: return VK_DOWN;
    case 82: return VK_UP;
    case 83: return VK_NUMLOCK;
    case 84: return VK_DIVIDE;
    case 85: return VK_MULTIPLY;
    case 86: return VK_SUBTRACT;
    case 87: return VK_ADD;
    case 98: return VK_NUMPAD0;
    case 99: return VK_DECIMAL;
    case 101: return VK_APPS;
    // Left and right modifiers share the generic key, so a message tells them apart only by the
    // usage in its scan-code bits.
    case 224: case 228: return VK_CONTROL;
    case 225: case 229: return VK_SHIFT;
    case 226: case 230: return VK_MENU;
    case 227: return VK_LWIN;
    case 231: return VK_RWIN;
    default: return 0;
    }
}

namespace {

// The usage a virtual-key code stands for, for the scan code of a replayed key: the first in
// the table (a replay does not tell the keypad's Enter from the main one).
int UsageFromVirtualKey(UINT key)
{
    // Searching upwards makes the lowest usage win where several give the same key: VK_RETURN
    // yields 40, not 88, and VK_CONTROL yields 224, not 228. The bound covers 231, the last usage
    // in the table; 0 comes back for a key the table lacks.
    for (int usage = 4; usage < 232; ++usage)
        if (VirtualKeyFromUsage(usage) == key) return usage;
    return 0;
}

void PostKey(HWND window, UINT key, int usage, bool down, bool repeat, bool alt)
{
    // Keys held with Alt, and F10, are system keys.
    const bool system = alt || key == VK_MENU || key == VK_F10;
    const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // Repeat count 1, the scan code, the previous state and the transition bits.
    LPARAM flags = 1 | (static_cast<LPARAM>(usage & 0xFF) << 16);
    // Bit 30 says the key was already down, which is true of every release and of an auto-repeat.
    // For usage 4 (the A key) a first press carries 0x00040001, a repeat 0x40040001 and a release
    // 0xC0040001.
    if (!down || repeat) flags |= LPARAM{1} << 30;
    if (!down) flags |= LPARAM{1} << 31;
    // Bit 29 tells that Alt is held, so a plain F10 goes out as a system key with this bit clear.
    if (system && alt) flags |= LPARAM{1} << 29;
    PostMessageA(window, message, key, flags);
}

void PostButton(HWND window, MouseButton button, bool down, int x, int y, const PointerState& state)
{
    UINT message = 0;
    switch (button) {
    case MouseButton::LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case MouseButton::RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case MouseButton::MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    }
    PostMessageA(window, message, MouseKeys(state), ClientPoint(x, y));
}

void PostWheel(HWND window, int64_t delta, int x, int y, const PointerState& state)
{
    // The message has only a signed 16-bit field for the turn, so a large delta is held at the
    // limit instead of wrapping: 36000 becomes 32767, where a bare cast would give -29536 and
    // reverse the direction.
    const int16_t held = static_cast<int16_t>(std::clamp<int64_t>(delta, -SHRT_MAX, SHRT_MAX));
    POINT at = {x, y};
    // WM_MOUSEWHEEL carries screen coordinates, unlike the move and button messages, which carry
    // client ones.
    ClientToScreen(window, &at);
    PostMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(state), static_cast<WORD>(held)), MAKELPARAM(at.x, at.y));
}

// Applies a pad event to the desktop's stored pad state instead of posting a message. Events for a
// slot out of range, or for a pad that is not connected, leave everything as it was, the packet
// number included.
void ChangePad(const InputEvent& event)
{
    if (event.pad < 0 || event.pad >= PAD_SLOTS) return;
    PadState& pad = TheDesktop().pads[event.pad];
    if (event.kind == InputEvent::Kind::PAD_CONNECT) {
        pad = PadState{};
        pad.connected = true;
        pad.name = event.name;
    } else if (event.kind == InputEvent::Kind::PAD_DISCONNECT) {
        pad = PadState{};
    } else if (!pad.connected) {
        return;
    } else if (event.kind == InputEvent::Kind::PAD_BUTTON) {
        const uint16_t bit = static_cast<uint16_t>(event.padControl);
        if (event.down) {
            // Only a change from up to down counts as a press, so a repeated down event adds
            // nothing. The button arrives as a bit mask, and the loop finds its place: 0x1000
            // raises presses[12]. The count stops at 65535 rather than wrapping to 0.
            if (!(pad.buttons & bit))
                for (int place = 0; place < 16; ++place)
                    if (bit == (1u << place) && pad.presses[place] < UINT16_MAX) ++pad.presses[place];
            pad.buttons |= bit;
            // A release clears the bit in buttons but not in pressed, so a press and release that
            // both arrive between two reads can still be seen.
            pad.pressed |= bit;
        } else {
            pad.buttons &= static_cast<uint16_t>(~bit);
        }
    } else if (event.padControl >= PAD_AXIS_LT) {
        // Axis numbers from PAD_AXIS_LT upwards index the triggers, counted from there, and the
        // lower ones index the thumbs directly.
        pad.triggers[event.padControl - PAD_AXIS_LT] = static_cast<uint8_t>(std::clamp(event.value, 0, 255));
    } else {
        pad.thumbs[event.padControl] = static_cast<int16_t>(std::clamp(event.value, -32768, 32767));
    }
    // Moves on for each event applied, even when it sets a value the pad already had.
    ++pad.packet;
}

// The window input goes to: the device's, or for a replayed event the main window.
HWND Target(HWND window)
{
    return window ? window : TheDesktop().MainWindow();
}

// A live event: dropped while a replay runs, delivered otherwise.
void Live(InputEvent event, HWND window)
{
    if (ReplayingInput()) return;
    DeliverTo(Target(window), event);
}

} // namespace

// The common end of live and replayed input: Live comes here with the device's events and
// DeliverInput with events that go to the main window. Recording happens before the dispatch, so
// the record keeps the order of delivery.
void DeliverTo(HWND window, const InputEvent& event)
{
    // What goes to a window needs one (pads and the application's loss of the focus do not);
    // only what is delivered is written down.
    const bool pad = event.kind == InputEvent::Kind::PAD_CONNECT || event.kind == InputEvent::Kind::PAD_DISCONNECT ||
                     event.kind == InputEvent::Kind::PAD_BUTTON || event.kind == InputEvent::Kind::PAD_AXIS;
    const bool focusOut = event.kind == InputEvent::Kind::FOCUS && !event.down;
    if (!pad && !focusOut && !window) return;
    RecordDeliveredInput(event);
    const PointerState& state = event.pointer;
    switch (event.kind) {
    case InputEvent::Kind::KEY:
        // An event without a scan code gets one looked up from its virtual key.
        PostKey(window, event.key, event.scanCode ? event.scanCode : UsageFromVirtualKey(event.key), event.down, event.repeat, event.alt);
        break;
    case InputEvent::Kind::CHARACTER: {
        const uint32_t c = event.character;
        // Control characters, 0x7F to 0x9F and anything above 0xFF post nothing.
        // UserTypedCharacter applies the same test, but events from DeliverInput do not pass
        // through it.
        const bool printable = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
        if (printable) PostMessageA(window, event.alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(c), 1);
        break;
    }
    case InputEvent::Kind::MOUSE_MOVE: PostMessageA(window, WM_MOUSEMOVE, MouseKeys(state), ClientPoint(event.x, event.y)); break;
    case InputEvent::Kind::MOUSE_BUTTON: PostButton(window, event.button, event.down, event.x, event.y, state); break;
    case InputEvent::Kind::WHEEL: PostWheel(window, event.wheel, event.x, event.y, state); break;
    case InputEvent::Kind::FOCUS:
        if (event.down) ActivateForUser(window);
        else DeactivateAppForUser();
        break;
    case InputEvent::Kind::CLOSE: PostMessageA(window, WM_CLOSE, 0, 0); break;
    default: ChangePad(event); break;
    }
}

// Skips the check in Live, so these events still arrive while a replay runs. The main window is
// looked up anew for each one.
void DeliverInput(InputEvent event)
{
    DeliverTo(Target(nullptr), event);
}

// A key without a virtual key is dropped here, before it can be recorded or posted.
void UserPressedKey(HWND window, int usage, bool down, bool repeat, bool alt)
{
    InputEvent event;
    event.kind = InputEvent::Kind::KEY;
    event.key = VirtualKeyFromUsage(usage);
    if (!event.key) return;
    event.scanCode = usage;
    event.down = down;
    event.repeat = repeat;
    event.alt = alt;
    Live(event, window);
}

void UserTypedCharacter(HWND window, uint32_t character, bool alt)
{
    const bool printable = (character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF);
    if (!printable) return;
    InputEvent event;
    event.kind = InputEvent::Kind::CHARACTER;
    event.character = character;
    event.alt = alt;
    Live(event, window);
}

void UserMovedPointer(HWND window, int x, int y, const PointerState& state)
{
    InputEvent event;
    event.kind = InputEvent::Kind::MOUSE_MOVE;
    event.x = x;
    event.y = y;
    event.pointer = state;
    Live(event, window);
}

void UserPressedButton(HWND window, MouseButton button, bool down, int x, int y, const PointerState& state)
{
    InputEvent event;
    event.kind = InputEvent::Kind::MOUSE_BUTTON;
    event.button = button;
    event.down = down;
    event.x = x;
    event.y = y;
    event.pointer = state;
    Live(event, window);
}

void UserTurnedWheel(HWND window, int64_t delta, int x, int y, const PointerState& state)
{
    if (delta == 0) return;
    InputEvent event;
    event.kind = InputEvent::Kind::WHEEL;
    // Held to 32 bits in the event; PostWheel narrows it further to the message's 16.
    event.wheel = std::clamp<int64_t>(delta, INT32_MIN, INT32_MAX);
    event.x = x;
    event.y = y;
    event.pointer = state;
    Live(event, window);
}

void UserActivatedWindow(HWND window)
{
    if (!TheDesktop().Find(window)) return;
    InputEvent event;
    event.kind = InputEvent::Kind::FOCUS;
    event.down = true;
    Live(event, window);
}

// Needs no window: DeliverTo lets a loss of focus through even when there is no main window.
void UserDeactivatedApp()
{
    InputEvent event;
    event.kind = InputEvent::Kind::FOCUS;
    event.down = false;
    Live(event, nullptr);
}

void UserClosedWindow(HWND window)
{
    // A close is never left out: it is how the user stops a replay too.
    InputEvent event;
    event.kind = InputEvent::Kind::CLOSE;
    if (!window) return;
    // Only the main window's close is recorded, since the event does not name its window and
    // DeliverInput would send it to the main one. The message is posted directly because Live
    // would drop it during a replay.
    if (window == TheDesktop().MainWindow()) RecordDeliveredInput(event);
    PostMessageA(window, WM_CLOSE, 0, 0);
}

void UserConnectedPad(int pad, const char* name)
{
    InputEvent event;
    event.kind = InputEvent::Kind::PAD_CONNECT;
    event.pad = pad;
    event.name = name ? name : "";
    if (pad >= 0 && pad < PAD_SLOTS) Live(event, nullptr);
}

void UserDisconnectedPad(int pad)
{
    InputEvent event;
    event.kind = InputEvent::Kind::PAD_DISCONNECT;
    event.pad = pad;
    // A disconnect for a slot that holds no pad ends here, so it is neither recorded nor applied.
    if (pad >= 0 && pad < PAD_SLOTS && TheDesktop().pads[pad].connected) Live(event, nullptr);
}

void UserPressedPadButton(int pad, int button, bool down)
{
    InputEvent event;
    event.kind = InputEvent::Kind::PAD_BUTTON;
    event.pad = pad;
    event.padControl = button;
    event.down = down;
    if (pad >= 0 && pad < PAD_SLOTS && TheDesktop().pads[pad].connected) Live(event, nullptr);
}

void UserMovedPadAxis(int pad, int axis, int value)
{
    InputEvent event;
    event.kind = InputEvent::Kind::PAD_AXIS;
    event.pad = pad;
    event.padControl = axis;
    event.value = value;
    // The axis is checked before delivery because ChangePad uses it as an array index. The value
    // travels as given and is clamped there, to 0..255 for a trigger and -32768..32767 for a thumb
    // axis.
    if (pad >= 0 && pad < PAD_SLOTS && axis >= 0 && axis < PAD_AXIS_COUNT && TheDesktop().pads[pad].connected) Live(event, nullptr);
}

} // namespace zelvo::platform
