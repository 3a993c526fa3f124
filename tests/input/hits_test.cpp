// Presses that are never lost (KeyHit, MouseHit) and the mouse wheel (MouseWheel), fed as the
// platform feeds them: messages posted by the testing interface, taken from the queue and
// dispatched to the engine's window procedure between two frames.
#include <gtest/gtest.h>

#include <cstring>

#include <platform/testing/testing.h>
#include <zelvo.h>

#include "support/scratch_folder.h"

namespace {

constexpr LPARAM REPEAT = LPARAM{1} << 30; // WM_KEYDOWN: the key was already down
constexpr LPARAM RELEASE = (LPARAM{1} << 30) | (LPARAM{1} << 31);

class Hits : public ::testing::Test {
protected:
    void SetUp() override
    {
        zelvo::testing::ResetDesktop();
        debugLog.OpenLog((folder_.path() + "/debug.txt").c_str());
        memset(Zelvo.keyDown, 0, sizeof Zelvo.keyDown);
        memset(Zelvo.keyHits, 0, sizeof Zelvo.keyHits);
        memset(Zelvo.mouseHits, 0, sizeof Zelvo.mouseHits);
        memset(Zelvo.keyLifts, 0, sizeof Zelvo.keyLifts);
        memset(Zelvo.mouseHeld, 0, sizeof Zelvo.mouseHeld);
        Zelvo.wheelTurn = 0;
        Zelvo.mouseButton = Zelvo.mouseDown = 0;
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "ZelvoHits";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        window_ = CreateWindowExA(0, "ZelvoHits", "", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override
    {
        debugLog.CloseLog();
        zelvo::testing::ResetDesktop();
    }

    void Post(UINT message, WPARAM wParam, LPARAM lParam) { zelvo::testing::PostInput(window_, message, wParam, lParam); }

    // What the engine's main loop does with the queue between two frames.
    void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    void Wheel(int delta) { Post(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<int16_t>(delta))), MAKELPARAM(50, 40)); }

    ScratchFolder folder_;
    HWND window_ = nullptr;
};

TEST_F(Hits, AKeyPressedAndReleasedBetweenTwoFramesCountsOnceAndTheCallClearsIt)
{
    Post(WM_KEYDOWN, 'A', 1);
    Post(WM_KEYUP, 'A', RELEASE | 1);
    Pump();
    EXPECT_EQ(Zelvo.keyDown[static_cast<uint8_t>('A')], 0) << "the state table never saw it down";
    EXPECT_EQ(Zelvo.KeyHit('A'), 1);
    EXPECT_EQ(Zelvo.KeyHit('A'), 0);

    // Three taps in one frame are three; other keys keep their own counts.
    for (int i = 0; i < 3; ++i) {
        Post(WM_KEYDOWN, VK_SPACE, 1);
        Post(WM_KEYUP, VK_SPACE, RELEASE | 1);
    }
    Post(WM_KEYDOWN, VK_LEFT, 1);
    Pump();
    EXPECT_EQ(Zelvo.KeyHit(VK_SPACE), 3);
    EXPECT_EQ(Zelvo.KeyHit(VK_LEFT), 1);
    EXPECT_EQ(Zelvo.keyDown[VK_LEFT], 1);
    EXPECT_EQ(Zelvo.KeyHit('A'), 0);
}

TEST_F(Hits, KeyRepeatIsNoNewPressButAPressAfterALostReleaseIs)
{
    Post(WM_KEYDOWN, 'W', 1);
    for (int i = 0; i < 5; ++i) Post(WM_KEYDOWN, 'W', REPEAT | 1);
    Pump();
    EXPECT_EQ(Zelvo.KeyHit('W'), 1);
    // The release went to another window (focus lost): keyDown still says down, and the next
    // real press, which the platform marks as not repeated, still counts.
    Post(WM_KEYDOWN, 'W', 1);
    Pump();
    EXPECT_EQ(Zelvo.KeyHit('W'), 1);
}

TEST_F(Hits, CodesOutsideTheKeyTableAndUnknownButtonsHaveNoHits)
{
    for (int32_t code : {-1, 256, INT32_MIN, INT32_MAX}) EXPECT_EQ(Zelvo.KeyHit(code), 0) << code;
    for (int32_t button : {0, 3, 4, 8, -1}) EXPECT_EQ(Zelvo.MouseHit(button), 0) << button;
    Post(WM_KEYDOWN, 0xFF, 1);
    Pump();
    EXPECT_EQ(Zelvo.KeyHit(0xFF), 1);
}

TEST_F(Hits, ClicksBetweenTwoFramesAreCountedPerButton)
{
    for (int i = 0; i < 2; ++i) {
        Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        Post(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    }
    Post(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    Post(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    Post(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(10, 10));
    Pump();
    EXPECT_EQ(Zelvo.GetMouseButton(), MOUSE_MIDDLE);
    EXPECT_EQ(Zelvo.MouseHit(MOUSE_LEFT), 2);
    EXPECT_EQ(Zelvo.MouseHit(MOUSE_RIGHT), 1);
    EXPECT_EQ(Zelvo.MouseHit(MOUSE_MIDDLE), 1);
    EXPECT_EQ(Zelvo.MouseHit(MOUSE_LEFT), 0);
    EXPECT_EQ(Zelvo.MouseHit(MOUSE_MIDDLE), 0);
}

TEST_F(Hits, WheelNotchesAddUpBothWaysAndPartsOfANotchWaitForTheRest)
{
    EXPECT_EQ(Zelvo.MouseWheel(), 0);
    Wheel(WHEEL_DELTA);
    Wheel(WHEEL_DELTA);
    Wheel(-WHEEL_DELTA);
    Pump();
    EXPECT_EQ(Zelvo.MouseWheel(), 1);
    EXPECT_EQ(Zelvo.MouseWheel(), 0);

    Wheel(-3 * WHEEL_DELTA);
    Pump();
    EXPECT_EQ(Zelvo.MouseWheel(), -3);

    // A fine-grained wheel: parts of a notch, in either direction.
    Wheel(WHEEL_DELTA / 2);
    Pump();
    EXPECT_EQ(Zelvo.MouseWheel(), 0);
    Wheel(WHEEL_DELTA / 2 + 10);
    Pump();
    EXPECT_EQ(Zelvo.MouseWheel(), 1);
    Wheel(-40);
    Wheel(-100);
    Pump();
    EXPECT_EQ(Zelvo.MouseWheel(), -1);
    EXPECT_EQ(Zelvo.wheelTurn, -10); // 10 - 140 is -130: a notch out, a part of one left
}

TEST_F(Hits, AWheelTurnedFarBeyondAnyFrameIsHeldAtItsLimit)
{
    for (int i = 0; i < 100000; ++i) Zelvo.MouseWheelTurned(-32768);
    const int32_t notches = Zelvo.MouseWheel();
    EXPECT_LT(notches, -8000000);
    EXPECT_EQ(Zelvo.MouseWheel(), 0);
}

// Releases latched as presses are: a tap between two frames is one release, and KeyHit's
// counts and the state table are untouched by the calls.
TEST_F(Hits, KeyLiftedCountsReleasesBesideKeyHitsPresses)
{
    Post(WM_KEYDOWN, 'A', 1);
    Post(WM_KEYUP, 'A', RELEASE | 1);
    Post(WM_KEYDOWN, 'A', 1);
    Pump();
    EXPECT_EQ(Zelvo.KeyLifted('A'), 1);
    EXPECT_EQ(Zelvo.KeyLifted('A'), 0);
    EXPECT_EQ(Zelvo.KeyHit('A'), 2);
    EXPECT_EQ(Zelvo.keyDown[static_cast<uint8_t>('A')], 1);
    Post(WM_KEYUP, 'A', RELEASE | 1);
    Pump();
    EXPECT_EQ(Zelvo.KeyLifted('A'), 1);
    EXPECT_EQ(Zelvo.KeyLifted(-1), 0);
    EXPECT_EQ(Zelvo.KeyLifted(256), 0);
}

// Each button held on its own: tapping right while left is held leaves left held (where
// GetMouseButton, which knows one button, says none), and losing the focus lets go of all.
TEST_F(Hits, MouseHeldFollowsEachButtonAndTheFocusLetsGoOfThem)
{
    Post(WM_SETFOCUS, 0, 0);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    Post(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(10, 10));
    Post(WM_RBUTTONUP, MK_LBUTTON, MAKELPARAM(10, 10));
    Pump();
    EXPECT_EQ(Zelvo.Focused(), 1);
    EXPECT_EQ(Zelvo.MouseHeld(MOUSE_LEFT), 1);
    EXPECT_EQ(Zelvo.MouseHeld(MOUSE_RIGHT), 0);
    EXPECT_EQ(Zelvo.GetMouseButton(), 0) << "the specified state: the last release clears it";
    EXPECT_EQ(Zelvo.MouseHit(MOUSE_RIGHT), 1);
    Post(WM_MBUTTONDOWN, MK_LBUTTON | MK_MBUTTON, MAKELPARAM(10, 10));
    Pump();
    EXPECT_EQ(Zelvo.MouseHeld(MOUSE_MIDDLE), 1);
    EXPECT_EQ(Zelvo.MouseHeld(7), 0);
    Post(WM_KILLFOCUS, 0, 0);
    Pump();
    EXPECT_EQ(Zelvo.Focused(), 0);
    EXPECT_EQ(Zelvo.MouseHeld(MOUSE_LEFT), 0);
    EXPECT_EQ(Zelvo.MouseHeld(MOUSE_MIDDLE), 0);
}

} // namespace
