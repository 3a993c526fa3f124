// The window procedure's table, driven with posted messages through a real window of the
// virtual desktop and the same Peek / Translate / Dispatch steps as the main loop.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <zelvo.h>
#include <platform/testing/testing.h>

namespace {

// Owns a real window whose class uses the engine's WindowProc. A test queues messages with Post,
// delivers them with Pump and then looks at the global Zelvo fields the procedure writes.
class WindowProcedure : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because registering a class name that is still registered fails, and this
        // setup registers the same name for each test.
        zelvo::testing::ResetDesktop();
        ResetInput();
        // Zeroed so that the fields not set below hold null or zero instead of stack contents.
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "Zelvo";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        window_ = CreateWindowExA(WS_EX_APPWINDOW, "Zelvo", "", WS_SYSMENU, 10, 20, 300, 200,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        // Delivers whatever creating the window has queued, so that a test begins with an empty
        // queue.
        Pump();
    }
    // Puts the status back to NO_INIT because a test may have left INIT_OK, which would let
    // WM_SETFOCUS activate the game in a later test.
    void TearDown() override
    {
        Zelvo.status = NO_INIT;
        Zelvo.active = 0;
        zelvo::testing::ResetDesktop();
    }
    // Also runs between the cases of the table below. It leaves Zelvo.status alone, and charBuffer
    // needs no clearing because a charCount of 0 makes its old contents meaningless.
    static void ResetInput()
    {
        Zelvo.charCount = 0;
        // Taking sizeof of the member clears the whole table only as long as keyDown is an array
        // and not a pointer.
        memset(Zelvo.keyDown, 0, sizeof Zelvo.keyDown);
        Zelvo.mouseX = Zelvo.mouseY = Zelvo.lastMouseX = Zelvo.lastMouseY = 0;
        Zelvo.mouseDown = Zelvo.mouseButton = Zelvo.mouseMoved = 0;
        Zelvo.windowX = Zelvo.windowY = 0;
        Zelvo.active = 0;
    }
    // Takes every waiting message as WinMain does; true when WM_QUIT came, with its code.
    bool Pump(int* quitCode = nullptr)
    {
        MSG msg;
        // The null window filter takes messages for any window of the thread, and WM_QUIT too,
        // which belongs to no window.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                if (quitCode) *quitCode = static_cast<int>(msg.wParam);
                return true;
            }
            // Turns a key press into a WM_CHAR that joins the queue and is taken by this same
            // loop. Without it the return key case would find no typed character.
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // The queue ran empty without a quit; quitCode then keeps the value the caller gave it.
        return false;
    }
    // Only queues the message: the Zelvo fields stay as they are until Pump dispatches it.
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        zelvo::testing::PostInput(window_, message, wParam, lParam);
    }

    HWND window_ = nullptr;
};

// The messages go out in order as one batch, and the check runs once after all of them have been
// handled.
struct Case {
    const char* name;
    std::vector<MSG> messages; // hwnd filled in by the test
    std::function<void()> check;
};

// Leaves the window handle null, since Post supplies the fixture's window when the message is
// sent.
MSG M(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    MSG msg = {};
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

TEST_F(WindowProcedure, EachMessageChangesExactlyItsFields)
{
    // The odd values show how parameters are cut. A low half of 0xFFF0 must read as 65520 and not
    // as -16, key 0x1BA must mark entry 0xBA, and character 0x141 must be stored as 0x41.
    const std::vector<Case> cases = {
        {"move takes both halves unsigned", {M(WM_MOVE, 0, MAKELPARAM(0xFFF0, 20))},
         [] { EXPECT_EQ(Zelvo.windowX, 0xFFF0); EXPECT_EQ(Zelvo.windowY, 20); }},
        {"activation", {M(WM_ACTIVATEAPP, 1)}, [] { EXPECT_EQ(Zelvo.active, 1); }},
        {"deactivation", {M(WM_ACTIVATEAPP, 1), M(WM_ACTIVATEAPP, 0)}, [] { EXPECT_EQ(Zelvo.active, 0); }},
        {"kill focus", {M(WM_ACTIVATEAPP, 1), M(WM_KILLFOCUS)}, [] { EXPECT_EQ(Zelvo.active, 0); }},
        {"set focus before start does nothing", {M(WM_SETFOCUS)}, [] { EXPECT_EQ(Zelvo.active, 0); }},
        {"key down takes the low 8 bits", {M(WM_KEYDOWN, 0x1BA)},
         [] { EXPECT_EQ(Zelvo.keyDown[0xBA], 1); EXPECT_EQ(Zelvo.keyDown[0x01], 0); }},
        {"key up", {M(WM_KEYDOWN, 'A'), M(WM_KEYUP, 'A')}, [] { EXPECT_EQ(Zelvo.keyDown['A'], 0); }},
        {"system keys are not recorded", {M(WM_SYSKEYDOWN, 'A')}, [] { EXPECT_EQ(Zelvo.keyDown['A'], 0); }},
        {"character takes the low 8 bits", {M(WM_CHAR, 0x141)},
         [] { ASSERT_EQ(Zelvo.charCount, 1); EXPECT_EQ(Zelvo.charBuffer[0], 0x41); }},
        {"return key typed as 13", {M(WM_KEYDOWN, 0x0D)},
         [] { ASSERT_EQ(Zelvo.charCount, 1); EXPECT_EQ(Zelvo.charBuffer[0], 13); }},
        {"mouse move", {M(WM_MOUSEMOVE, 0, MAKELPARAM(10, 20)), M(WM_MOUSEMOVE, 0, MAKELPARAM(13, 18))},
         [] {
             // The second move supplies the current position (13, 18), and the position it
             // replaces, (10, 20), becomes the last one.
             EXPECT_EQ(Zelvo.mouseX, 13);
             EXPECT_EQ(Zelvo.mouseY, 18);
             EXPECT_EQ(Zelvo.lastMouseX, 10);
             EXPECT_EQ(Zelvo.lastMouseY, 20);
             EXPECT_EQ(Zelvo.mouseMoved, 1);
         }},
        {"left button", {M(WM_LBUTTONDOWN)}, [] { EXPECT_EQ(Zelvo.mouseButton, 1); EXPECT_EQ(Zelvo.mouseDown, 1); }},
        {"right button", {M(WM_RBUTTONDOWN)}, [] { EXPECT_EQ(Zelvo.mouseButton, 2); }},
        {"middle button", {M(WM_MBUTTONDOWN)}, [] { EXPECT_EQ(Zelvo.mouseButton, 16); }},
        {"left up", {M(WM_LBUTTONDOWN), M(WM_LBUTTONUP)}, [] { EXPECT_EQ(Zelvo.mouseButton, 0); EXPECT_EQ(Zelvo.mouseDown, 0); }},
        {"right up", {M(WM_RBUTTONDOWN), M(WM_RBUTTONUP)}, [] { EXPECT_EQ(Zelvo.mouseButton, 0); }},
        {"middle up", {M(WM_MBUTTONDOWN), M(WM_MBUTTONUP)}, [] { EXPECT_EQ(Zelvo.mouseButton, 0); }},
        {"double clicks change nothing", {M(WM_LBUTTONDBLCLK), M(WM_RBUTTONDBLCLK), M(WM_MBUTTONDBLCLK)},
         [] { EXPECT_EQ(Zelvo.mouseButton, 0); EXPECT_EQ(Zelvo.mouseDown, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are global, so without this a button or key left down by one case would show
        // up in the next.
        ResetInput();
        for (MSG msg : c.messages) Post(msg.message, msg.wParam, msg.lParam);
        // None of these messages may end the game, so the queue has to run empty without WM_QUIT.
        EXPECT_FALSE(Pump());
        c.check();
        EXPECT_TRUE(IsWindow(window_));
    }
}

TEST_F(WindowProcedure, SetFocusActivatesOnlyOnceStarted)
{
    // WM_SETFOCUS is tied to this status value: with INIT_OK it sets active, with other codes it
    // does not.
    Zelvo.status = INIT_OK;
    Post(WM_SETFOCUS);
    Pump();
    EXPECT_EQ(Zelvo.active, 1);

    // After a runtime error focus no longer activates.
    Zelvo.active = 0;
    // An error overwrites INIT_OK in the same variable, so the condition for activation no longer
    // holds.
    Zelvo.status = IMAGEUSE_FAILED;
    Post(WM_SETFOCUS);
    Pump();
    EXPECT_EQ(Zelvo.active, 0);
}

TEST_F(WindowProcedure, CloseDestroysTheWindowAndQuitsWithZero)
{
    Post(WM_CLOSE);
    // Starts at a value the quit does not use, so a 0 afterwards must have come from WM_QUIT.
    int code = -1;
    EXPECT_TRUE(Pump(&code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(IsWindow(window_));
}

// The quit follows from the destruction of a window of this class, not from which window it was:
// the fixture's own window survives here.
TEST_F(WindowProcedure, DestroyingAnyWindowOfTheClassQuits)
{
    HWND other = CreateWindowExA(0, "Zelvo", "", WS_SYSMENU, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // DestroyWindow calls the window procedure directly, so the quit is already waiting when Pump
    // starts.
    EXPECT_TRUE(DestroyWindow(other));
    EXPECT_TRUE(Pump());
    EXPECT_TRUE(IsWindow(window_));
}

TEST_F(WindowProcedure, QuitPostsZeroWithoutDestroyingTheWindow)
{
    Post(WM_KEYDOWN, 'Q'); // a message already waiting is still taken first
    Zelvo.Quit();
    int code = -1;
    EXPECT_TRUE(Pump(&code));
    EXPECT_EQ(code, 0);
    // Shows that the key press queued before Quit was dispatched before Pump saw WM_QUIT.
    EXPECT_EQ(Zelvo.keyDown['Q'], 1);
    EXPECT_TRUE(IsWindow(window_));
}

TEST_F(WindowProcedure, EveryMessageGoesOnToTheDefaultProcessing)
{
    // The default procedure answers these; the engine's procedure must return its answer.
    EXPECT_EQ(WindowProc(window_, WM_ERASEBKGND, 0, 0), 1);
    // The answer matters in practice, because a zero answer to WM_NCCREATE makes window creation
    // fail.
    EXPECT_EQ(WindowProc(window_, WM_NCCREATE, 0, 0), TRUE);
    // WM_CLOSE is handled by the engine and then by the default procedure, which finds the
    // window already gone: still one quit.
    EXPECT_EQ(WindowProc(window_, WM_CLOSE, 0, 0), 0);
    // Holds without a Pump, since the procedure destroys the window during the call itself.
    EXPECT_FALSE(IsWindow(window_));
}

} // namespace
