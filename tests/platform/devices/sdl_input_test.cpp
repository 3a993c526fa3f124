// The SDL device's translation of the user's input into the platform's messages, fed with
// synthetic SDL events.
#include <gtest/gtest.h>

#include <platform/devices/sdl/sdl_input.h>
#include <platform/testing/testing.h>

namespace {

using zelvo::platform::Latin1FromUtf8;
using zelvo::platform::PostInputEvent;
using zelvo::platform::VirtualKeyFromScancode;

// The table checks ranges at their ends, such as F1 at 0x70 and F12 at 0x7B, or keypad 0 at 0x60
// and keypad 9 at 0x69. Several scancodes may share one code: both Shift keys give 0x10, and the
// keypad's Enter gives 0x0D as Return does, so the mapping cannot be turned round.
TEST(SdlInput, KeysGetThePlatformsVirtualKeyCodes)
{
    const std::pair<SDL_Scancode, UINT> cases[] = {
        {SDL_SCANCODE_A, 'A'}, {SDL_SCANCODE_Z, 'Z'}, {SDL_SCANCODE_0, '0'}, {SDL_SCANCODE_9, '9'},
        {SDL_SCANCODE_F1, 0x70}, {SDL_SCANCODE_F12, 0x7B}, {SDL_SCANCODE_LEFT, 0x25},
        {SDL_SCANCODE_UP, 0x26}, {SDL_SCANCODE_RIGHT, 0x27}, {SDL_SCANCODE_DOWN, 0x28},
        {SDL_SCANCODE_HOME, 0x24}, {SDL_SCANCODE_END, 0x23}, {SDL_SCANCODE_PAGEUP, 0x21},
        {SDL_SCANCODE_PAGEDOWN, 0x22}, {SDL_SCANCODE_INSERT, 0x2D}, {SDL_SCANCODE_DELETE, 0x2E},
        {SDL_SCANCODE_ESCAPE, 0x1B}, {SDL_SCANCODE_TAB, 0x09}, {SDL_SCANCODE_RETURN, 0x0D},
        {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_SPACE, 0x20}, {SDL_SCANCODE_LSHIFT, 0x10},
        {SDL_SCANCODE_RSHIFT, 0x10}, {SDL_SCANCODE_LCTRL, 0x11}, {SDL_SCANCODE_KP_0, 0x60},
        {SDL_SCANCODE_KP_9, 0x69}, {SDL_SCANCODE_KP_MULTIPLY, 0x6A}, {SDL_SCANCODE_KP_PLUS, 0x6B},
        {SDL_SCANCODE_KP_MINUS, 0x6D}, {SDL_SCANCODE_KP_PERIOD, 0x6E}, {SDL_SCANCODE_KP_DIVIDE, 0x6F},
        {SDL_SCANCODE_KP_ENTER, 0x0D}, {SDL_SCANCODE_SEMICOLON, 0xBA}, {SDL_SCANCODE_EQUALS, 0xBB},
        {SDL_SCANCODE_COMMA, 0xBC}, {SDL_SCANCODE_MINUS, 0xBD}, {SDL_SCANCODE_PERIOD, 0xBE},
        {SDL_SCANCODE_SLASH, 0xBF}, {SDL_SCANCODE_GRAVE, 0xC0}, {SDL_SCANCODE_LEFTBRACKET, 0xDB},
        {SDL_SCANCODE_BACKSLASH, 0xDC}, {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_APOSTROPHE, 0xDE},
    };
    for (auto [scancode, key] : cases) EXPECT_EQ(VirtualKeyFromScancode(scancode), key) << SDL_GetScancodeName(scancode);
}

TEST(SdlInput, TypedTextKeepsLatin1AndDropsTheRest)
{
    EXPECT_EQ(Latin1FromUtf8("Hello"), "Hello");
    // The two bytes C3 A9 hold one code point, (0x03 << 6) | 0x29 = 0xE9, which is its Latin-1
    // byte as well.
    EXPECT_EQ(Latin1FromUtf8("\xC3\xA9t\xC3\xA9"), "\xE9t\xE9");        // é
    // The literal is split before the b because b is a hex digit and would otherwise be read as
    // part of the \xAC escape. All three bytes of the euro sign must go while its neighbours stay.
    EXPECT_EQ(Latin1FromUtf8("a\xE2\x82\xAC" "b"), "ab");               // the euro sign is not Latin-1
    EXPECT_EQ(Latin1FromUtf8("\xF0\x9F\x98\x80!"), "!");                // nor is an emoji
    EXPECT_EQ(Latin1FromUtf8("\r\t\x1B\x7F"), "");                       // controls come from keys
    // A lead byte with nothing after it gives no character, rather than a stray 0xC3.
    EXPECT_EQ(Latin1FromUtf8("\xC3"), "");                               // cut short
}

// Gives each test one window and an empty message queue, so that whatever a test then finds in the
// queue came from its own PostInputEvent calls.
class SdlInputMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        zelvo::testing::ResetDesktop();
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "Input";
        RegisterClassA(&windowClass);
        // A popup without a border at (0, 0) has its client area at the screen's origin, so client
        // and screen coordinates agree. The wheel test relies on this.
        window_ = CreateWindowExA(0, "Input", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        MSG msg;
        // Messages that come from creating the window would otherwise stand ahead of the input and
        // upset the counts and indexes in the tests.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    void TearDown() override { zelvo::testing::ResetDesktop(); }
    // Empties the queue without calling TranslateMessage, so the tests see just what was posted.
    // The messages are removed, so a second call returns only what has arrived since.
    std::vector<MSG> Taken()
    {
        std::vector<MSG> all;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) all.push_back(msg);
        return all;
    }
    HWND window_ = nullptr;
};

// Builds a key event from zeroed memory. The modifiers travel in the event itself, so a test must
// pass KMOD_LALT with each key that is pressed while Alt is held; a repeat other than 0 marks a
// key that is being held down.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint16 mod = 0, Uint8 repeat = 0)
{
    SDL_Event event = {};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat;
    return event;
}

// A held key gives a second WM_KEYDOWN without a WM_KEYUP between them. X becomes a system key
// through its Alt modifier, while F10 (0x79) is one without any modifier, both going down and
// coming up.
TEST_F(SdlInputMessages, KeysRepeatAsKeyDownAndAltMakesSystemKeys)
{
    PostInputEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT), window_, 1);
    PostInputEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, 0, 1), window_, 1);
    PostInputEvent(Key(SDL_KEYUP, SDL_SCANCODE_LEFT), window_, 1);
    PostInputEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_LALT), window_, 1);
    PostInputEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_F10), window_, 1);
    PostInputEvent(Key(SDL_KEYUP, SDL_SCANCODE_F10), window_, 1);
    const std::vector<MSG> taken = Taken();
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 0x25}, {WM_KEYDOWN, 0x25}, {WM_KEYUP, 0x25},
        {WM_SYSKEYDOWN, 'X'}, {WM_SYSKEYDOWN, 0x79}, {WM_SYSKEYUP, 0x79}};
    // The sizes must agree before the loop, which indexes both lists by the same i.
    ASSERT_EQ(taken.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(taken[i].message, expected[i].first) << i;
        EXPECT_EQ(taken[i].wParam, expected[i].second) << i;
        EXPECT_EQ(taken[i].hwnd, window_);
    }
}

// Window pixels are divided by the scale and the fraction is dropped: (301, 41) at scale 2 gives
// (150, 20), where rounding would give 151 and 21. At scale 3, a press at 9 gives 3.
TEST_F(SdlInputMessages, MouseCoordinatesAreViewPixelsAtAnyScale)
{
    SDL_Event move = {};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 301;
    move.motion.y = 41;
    PostInputEvent(move, window_, 2);
    SDL_Event press = {};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_MIDDLE;
    press.button.x = 9;
    press.button.y = 9;
    PostInputEvent(press, window_, 3);
    press.button.button = SDL_BUTTON_X1; // no message for other buttons
    PostInputEvent(press, window_, 1);
    const std::vector<MSG> taken = Taken();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(LOWORD(taken[0].lParam), 150);
    EXPECT_EQ(HIWORD(taken[0].lParam), 20);
    EXPECT_EQ(taken[1].message, static_cast<UINT>(WM_MBUTTONDOWN));
    EXPECT_EQ(LOWORD(taken[1].lParam), 3);
}

// The three UTF-8 bytes make two messages, since the é arrives as the single character 0xE9.
TEST_F(SdlInputMessages, TextInputBecomesCharactersInOrder)
{
    SDL_Event text = {};
    text.type = SDL_TEXTINPUT;
    strcpy(text.text.text, "H\xC3\xA9");
    PostInputEvent(text, window_, 1);
    const std::vector<MSG> taken = Taken();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(taken[0].wParam, static_cast<WPARAM>('H'));
    EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>(0xE9));
}

} // namespace

namespace {

// What the main loop's Translate / Dispatch steps make of the queue: the characters, in order.
std::string TypedCharacters(UINT message = WM_CHAR)
{
    std::string typed;
    MSG msg;
    // TranslateMessage can add a character message to the queue while this loop runs, and a later
    // turn picks it up. The loop therefore ends only when both the posted and the translated
    // messages are used up.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        if (msg.message == message) typed += static_cast<char>(msg.wParam);
    }
    return typed;
}

// The string is copied with its terminator into SDL's fixed 32-byte array and strcpy checks no
// length, so a test's text must stay below 32 bytes.
SDL_Event Text(const char* text)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    strcpy(event.text.text, text);
    return event;
}

TEST_F(SdlInputMessages, ReturnTypedBetweenLettersComesOnceAndInItsPlace)
{
    // All of it waits in the queue before the loop looks: a fast typist, a slow frame.
    for (const SDL_Event& event : {Key(SDL_KEYDOWN, SDL_SCANCODE_A), Text("a"), Key(SDL_KEYUP, SDL_SCANCODE_A),
                                   Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), Key(SDL_KEYUP, SDL_SCANCODE_RETURN),
                                   Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE), Key(SDL_KEYDOWN, SDL_SCANCODE_B), Text("b"),
                                   Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)})
        PostInputEvent(event, window_, 1);
    // The letters come from their text events alone, so translating the key-down of A must not add
    // a second one. Return, Backspace and Escape have no text event and get their characters from
    // the key; the \r must still come ahead of the b that was already waiting behind it.
    EXPECT_EQ(TypedCharacters(), "a\r\bb\x1B");
}

// A text event carries no modifiers, so here only the key events posted before it can tell that
// Alt is held. The order matters: x falls between Alt's press and release and becomes WM_SYSCHAR,
// while y follows the release and becomes WM_CHAR.
TEST_F(SdlInputMessages, TextTypedWithAltIsASystemCharacter)
{
    PostInputEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT), window_, 1);
    PostInputEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_LALT), window_, 1);
    PostInputEvent(Text("x"), window_, 1);
    PostInputEvent(Key(SDL_KEYUP, SDL_SCANCODE_X, KMOD_LALT), window_, 1);
    PostInputEvent(Key(SDL_KEYUP, SDL_SCANCODE_LALT), window_, 1);
    PostInputEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_Y), window_, 1);
    PostInputEvent(Text("y"), window_, 1);
    const std::vector<MSG> taken = Taken();
    std::string chars, systemChars;
    for (const MSG& msg : taken) {
        if (msg.message == WM_CHAR) chars += static_cast<char>(msg.wParam);
        if (msg.message == WM_SYSCHAR) systemChars += static_cast<char>(msg.wParam);
    }
    EXPECT_EQ(systemChars, "x");
    EXPECT_EQ(chars, "y");
}

// SDL marks the second press with clicks = 2. The fixture's window class does not have CS_DBLCLKS,
// and without that style a window gets a plain WM_LBUTTONDOWN instead of WM_LBUTTONDBLCLK.
TEST_F(SdlInputMessages, ADoubleClickIsTwoButtonDowns)
{
    SDL_Event press = {};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    for (Uint8 clicks : {1, 2}) {
        press.button.clicks = release.button.clicks = clicks;
        PostInputEvent(press, window_, 1);
        PostInputEvent(release, window_, 1);
    }
    std::vector<UINT> messages;
    for (const MSG& msg : Taken()) messages.push_back(msg.message);
    EXPECT_EQ(messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

} // namespace

namespace {

TEST_F(SdlInputMessages, WheelNotchesBecomeMouseWheelMessagesBothWays)
{
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2; // away from the user
    wheel.wheel.mouseX = 21;
    wheel.wheel.mouseY = 9;
    // Two notches in one event make one message with twice the delta, not two messages.
    PostInputEvent(wheel, window_, 1);
    wheel.wheel.y = -1;
    // The pointer is still at (21, 9) in window pixels, so scale 3 must give (7, 3).
    PostInputEvent(wheel, window_, 3);
    wheel.wheel.y = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED; // "natural" scrolling: the same turn, reported reversed
    PostInputEvent(wheel, window_, 1);
    wheel.wheel.y = 0;
    wheel.wheel.x = 4; // a sideways wheel: no message
    // The direction is still flipped here, but with y at 0 there is no turn to report, so the
    // count below stays at three.
    PostInputEvent(wheel, window_, 1);
    const std::vector<MSG> taken = Taken();
    ASSERT_EQ(taken.size(), 3u);
    const int deltas[] = {2 * WHEEL_DELTA, -WHEEL_DELTA, -WHEEL_DELTA};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(taken[i].message, static_cast<UINT>(WM_MOUSEWHEEL));
        // The delta is the signed high word of wParam; read as unsigned, the two negative turns
        // would not match.
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(taken[i].wParam), deltas[i]) << i;
    }
    // The pointer in screen coordinates: the window's client area starts at (0, 0) here.
    EXPECT_EQ(LOWORD(taken[0].lParam), 21);
    EXPECT_EQ(HIWORD(taken[0].lParam), 9);
    EXPECT_EQ(LOWORD(taken[1].lParam), 7);
    EXPECT_EQ(HIWORD(taken[1].lParam), 3);
}

} // namespace
