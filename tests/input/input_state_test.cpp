// Keyboard, typed characters and mouse state, fed as the window procedure feeds it.
#include <gtest/gtest.h>

#include <cstring>

#include <zelvo.h>

#include "support/scratch_folder.h"

namespace {

// Zelvo is a global object that outlives each test, so the fixture clears the input state these
// tests read. The log goes to a scratch folder, where tests can compare its text.
class InputState : public ::testing::Test {
protected:
    void SetUp() override
    {
        debugLog.OpenLog((folder_.path() + "/debug.txt").c_str());
        Zelvo.charCount = 0;
        memset(Zelvo.keyDown, 0, sizeof Zelvo.keyDown);
        // The last position counts too, because the deltas are measured from it.
        Zelvo.mouseX = Zelvo.mouseY = Zelvo.lastMouseX = Zelvo.lastMouseY = 0;
        Zelvo.mouseDown = Zelvo.mouseButton = Zelvo.mouseMoved = 0;
    }
    void TearDown() override { debugLog.CloseLog(); }
    ScratchFolder folder_;
};

// The buffer holds 1000 characters. Each one beyond that is dropped and logged separately, and
// those already held stay as they were.
TEST_F(InputState, TheThousandAndFirstCharacterIsDroppedWithOneLogLine)
{
    for (int i = 0; i < 1000; ++i) Zelvo.CharPush(static_cast<uint8_t>('a' + i % 26));
    EXPECT_EQ(folder_.Read("debug.txt"), "");
    Zelvo.CharPush('!');
    EXPECT_EQ(Zelvo.charCount, 1000);
    EXPECT_EQ(folder_.Read("debug.txt"), "RerEV: Keyboard buffer overflow.\n  ");
    Zelvo.CharPush('?');
    EXPECT_EQ(folder_.Read("debug.txt"), "RerEV: Keyboard buffer overflow.\n  RerEV: Keyboard buffer overflow.\n  ");
    // 999 % 26 is 11, so this is 'l'.
    EXPECT_EQ(Zelvo.CharPop(), 'a' + 999 % 26); // the 1000th character comes out first
    EXPECT_EQ(Zelvo.charCount, 999);
}

TEST_F(InputState, CharactersComeBackNewestFirstAndControlsAreBuffered)
{
    for (uint8_t c : {uint8_t{'x'}, uint8_t{13}, uint8_t{8}}) Zelvo.CharPush(c);
    EXPECT_EQ(Zelvo.CharPop(), 8);
    EXPECT_EQ(Zelvo.CharPop(), 13);
    EXPECT_EQ(Zelvo.CharPop(), 'x');
    // An empty buffer gives 0 and the count does not go below zero.
    EXPECT_EQ(Zelvo.CharPop(), 0);
    EXPECT_EQ(Zelvo.charCount, 0);
}

// 0xBA lies above 127, so an index taken from a signed char would miss the entry; the loop checks
// all 256.
TEST_F(InputState, AKeyCodeSetsItsOwnEntryOnly)
{
    Zelvo.KeyPress(0xBA);
    Zelvo.KeyPress(0xBA); // a repeat changes nothing further
    for (int code = 0; code < 256; ++code) ASSERT_EQ(Zelvo.keyDown[code], code == 0xBA ? 1 : 0) << code;
    Zelvo.KeyRelease(0xBA);
    EXPECT_EQ(Zelvo.keyDown[0xBA], 0);
}

TEST_F(InputState, ReleasingEitherButtonClearsTheButton)
{
    Zelvo.MousePress(MOUSE_LEFT);
    Zelvo.MousePress(MOUSE_RIGHT);
    // The second press replaces the first, although left was not released.
    EXPECT_EQ(Zelvo.GetMouseButton(), 2);
    // Release takes no button, so one call clears both fields.
    Zelvo.MouseRelease();
    EXPECT_EQ(Zelvo.GetMouseButton(), 0);
    EXPECT_EQ(Zelvo.mouseDown, 0);
}

TEST_F(InputState, MouseDeltasDescribeTheLastMoveAndStay)
{
    EXPECT_EQ(Zelvo.GetMouseX(), 0);
    EXPECT_EQ(Zelvo.GetMouseY(), 0);
    EXPECT_EQ(Zelvo.GetMouseDX(), 0.0f);
    EXPECT_EQ(Zelvo.GetMouseDY(), 0.0f);
    Zelvo.MouseMove(10, 20);
    // The deltas compare with the previous move and not with the origin: 13 - 10 and 18 - 20.
    Zelvo.MouseMove(13, 18);
    EXPECT_EQ(Zelvo.GetMouseDX(), 3.0f);
    EXPECT_EQ(Zelvo.GetMouseDY(), -2.0f);
    EXPECT_EQ(Zelvo.GetMouseDX(), 3.0f); // asking again does not reset them
    EXPECT_EQ(Zelvo.mouseMoved, 1);
}

} // namespace
