/*
 * Translates the page's input events into the desktop's User calls. PostWebEvent picks the call by
 * event type; for keys it first turns the browser's key name into a USB HID usage with
 * UsageFromCode, and for the mouse it unpacks the button and modifier bits with Pointer.
 * VirtualKeyFromCode goes one step further, from usage to virtual key. Nothing is remembered
 * between calls.
 */
#include "web_input.h"

#include <platform/desktop/desktop.h>

#include <cstdint>
#include <cstring>

namespace zelvo::platform {

namespace {

// KeyboardEvent.code names a key by its place; its USB HID usage (as SDL's scan codes).
struct KeyName {
    const char* code;
    int usage;
};

// Only names that UsageFromCode cannot work out by counting: letters, digits, Numpad1 to Numpad9
// and F1 to F12 are absent. Numpad0 is here because its usage, 98, follows that of Numpad9.
constexpr KeyName KEYS[] = {
    {"Enter", 40}, {"NumpadEnter", 88}, {"Escape", 41},
    {"Backspace", 42}, {"Tab", 43}, {"Space", 44},
    {"Minus", 45}, {"Equal", 46}, {"BracketLeft", 47},
    {"BracketRight", 48}, {"Backslash", 49}, {"Semicolon", 51},
    {"Quote", 52}, {"Backquote", 53}, {"Comma", 54},
    {"Period", 55}, {"Slash", 56}, {"IntlBackslash", 100},
    {"CapsLock", 57}, {"PrintScreen", 70}, {"ScrollLock", 71},
    {"Pause", 72}, {"Insert", 73}, {"Home", 74}, {"PageUp", 75},
    {"Delete", 76}, {"End", 77}, {"PageDown", 78}, {"ArrowRight", 79},
    {"ArrowLeft", 80}, {"ArrowDown", 81}, {"ArrowUp", 82},
    {"NumLock", 83}, {"NumpadDivide", 84}, {"NumpadMultiply", 85},
    {"NumpadSubtract", 86}, {"NumpadAdd", 87}, {"Numpad0", 98},
    {"NumpadDecimal", 99}, {"ContextMenu", 101},
    {"ControlLeft", 224}, {"ShiftLeft", 225}, {"AltLeft", 226},
    {"MetaLeft", 227}, {"ControlRight", 228}, {"ShiftRight", 229},
    {"AltRight", 230}, {"MetaRight", 231},
};

// `rest` is written only on a match and may then point at an empty string, so callers check what
// follows the prefix.
bool StartsWith(const char* text, const char* prefix, const char** rest)
{
    const size_t n = strlen(prefix);
    if (strncmp(text, prefix, n) != 0) return false;
    *rest = text + n;
    return true;
}

// `buttons` is the browser's mask of held buttons, where 2 is right and 4 is middle; its order
// differs from the `button` numbers in PostWebEvent.
PointerState Pointer(const WebEvent& event)
{
    PointerState state;
    state.left = event.buttons & 1;
    state.right = event.buttons & 2;
    state.middle = event.buttons & 4;
    state.shift = event.modifiers & 1;
    state.control = event.modifiers & 2;
    return state;
}

constexpr int ALT = 4;

} // namespace

int UsageFromCode(const char* code)
{
    const char* rest = nullptr;
    if (StartsWith(code, "Key", &rest) && rest[0] >= 'A' && rest[0] <= 'Z' && !rest[1]) return 4 + (rest[0] - 'A');
    // HID puts 0 after 9: Digit1 is 30, Digit9 is 38 and Digit0 is 39.
    if (StartsWith(code, "Digit", &rest) && rest[0] >= '0' && rest[0] <= '9' && !rest[1])
        return rest[0] == '0' ? 39 : 30 + (rest[0] - '1');
    if (StartsWith(code, "Numpad", &rest) && rest[0] >= '1' && rest[0] <= '9' && !rest[1]) return 89 + (rest[0] - '1');
    // One or two digits and nothing more: F12 gives 12 and so usage 69, while F13 or a third
    // character gives 0.
    if (StartsWith(code, "F", &rest) && rest[0] >= '1' && rest[0] <= '9') {
        const int n = rest[1] ? (rest[1] >= '0' && rest[1] <= '9' && !rest[2] ? (rest[0] - '0') * 10 + rest[1] - '0' : 0)
                              : rest[0] - '0';
        return n >= 1 && n <= 12 ? 58 + (n - 1) : 0;
    }
    for (const KeyName& key : KEYS)
        if (strcmp(code, key.code) == 0) return key.usage;
    return 0;
}

bool VirtualKeyFromCode(const char* code, UINT* virtualKey, int* scanCode)
{
    const int usage = UsageFromCode(code);
    const UINT key = usage ? VirtualKeyFromUsage(usage) : 0;
    // Both outputs are left untouched on failure, whether the name has no usage or the usage no
    // virtual key.
    if (!key) return false;
    *virtualKey = key;
    *scanCode = usage;
    return true;
}

void PostWebEvent(const WebEvent& event, HWND window)
{
    switch (event.type) {
    case WebEvent::KEY_DOWN:
    case WebEvent::KEY_UP: {
        const bool down = event.type == WebEvent::KEY_DOWN, alt = (event.modifiers & ALT) != 0;
        UserPressedKey(window, UsageFromCode(event.code), down, event.repeat != 0, alt);
        // The character follows its key press, and repeats type again; a release types nothing.
        if (down && event.character > 0) UserTypedCharacter(window, static_cast<uint32_t>(event.character), alt);
        return;
    }
    case WebEvent::MOUSE_MOVE:
        UserMovedPointer(window, event.x, event.y, Pointer(event));
        return;
    case WebEvent::MOUSE_DOWN:
    case WebEvent::MOUSE_UP: {
        MouseButton button;
        switch (event.button) {
        case 0: button = MouseButton::LEFT; break;
        case 2: button = MouseButton::RIGHT; break;
        case 1: button = MouseButton::MIDDLE; break;
        // Further buttons, such as back and forward, are dropped.
        default: return;
        }
        UserPressedButton(window, button, event.type == WebEvent::MOUSE_DOWN, event.x, event.y, Pointer(event));
        return;
    }
    case WebEvent::WHEEL:
        UserTurnedWheel(window, event.wheelDelta, event.x, event.y, Pointer(event));
        return;
    case WebEvent::BLUR:
        UserDeactivatedApp();
        return;
    case WebEvent::FOCUS:
        UserActivatedWindow(window);
        return;
    // This also takes the -1 that the web device's event reader gives for an unknown event name.
    default:
        return;
    }
}

} // namespace zelvo::platform
