/*
 * Runs the text scenario game in a process of its own and judges it by its exit code, its printed
 * lines and its debug log. Fixed lines are searched for as whole strings, while the lines on
 * changed pixels are parsed into a Change and compared with bounds. Two tests use an undisturbed
 * run; the third makes the first GetDC call fail.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <platform/win32/gdi_text.h>
#include <zelvo.h>

#include "support/run_game.h"

namespace {

// The -1 counts mark a line that was not found, so a missing line cannot pass for one that reports
// zero pixels.
struct Change {
    int count = -1, other = -1, left = 0, top = 0, right = 0, bottom = 0;
};

// Skips lines whose first word is not what, then reads two labelled counts and a labelled box by
// their position. A later line of the same name overwrites an earlier one.
Change ChangeIn(const std::string& out, const std::string& what)
{
    Change c;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, changed, other, box;
        if (words >> name && name == what)
            words >> changed >> c.count >> other >> c.other >> box >> c.left >> c.top >> c.right >> c.bottom;
    }
    return c;
}

TEST(DrawText, WhiteFrameCountAppearsInItsCellAndEveryInkPixelIsWhite)
{
    const GameRun run = RunGame("text_scenarios");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("initialize 1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("default colour 0\n"), std::string::npos);
    EXPECT_NE(run.out.find("white FFFFFF\n"), std::string::npos);
    EXPECT_NE(run.out.find("text 1\n"), std::string::npos);
    EXPECT_NE(run.out.find("empty 1\n"), std::string::npos);
    // 256 is 0x100, whose low byte is 0, so the colour comes out as 0.
    EXPECT_NE(run.out.find("colour 0 red 256\n"), std::string::npos) << "only the low byte reaches the colour";

    const int width = zelvo::platform::TextWidth("Frame: 599", 10);
    ASSERT_GT(width, 40);
    for (const char* where : {"back", "window"}) {
        const Change c = ChangeIn(run.out, where);
        SCOPED_TRACE(where);
        EXPECT_GT(c.count, 60) << run.out;
        EXPECT_EQ(c.other, 0) << "a changed pixel that is not exactly white";
        EXPECT_GE(c.left, 10);
        EXPECT_GE(c.top, 10);
        EXPECT_LE(c.right, 10 + width);
        EXPECT_LT(c.bottom, 10 + 16);
        EXPECT_LT(c.left, 14) << "the F starts at the left of the cell";
    }
    EXPECT_EQ(run.debugLog.find("DrawText"), std::string::npos);
}

TEST(DrawText, PresentedFrameCarriesItsTextsAndOnlyThose)
{
    const GameRun run = RunGame("text_scenarios");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("frame 1 shows 1 texts\nshown 'Frame: 599' at 10,10 colour FFFFFF\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("frame 2 shows 0 texts\n"), std::string::npos) << run.out;
}

TEST(DrawText, RefusedDeviceContextIsLoggedAndDrawsNothing)
{
    const GameRun run = RunGame("text_scenarios", {"ZELVO_FAULTS=IDirectDrawSurface::GetDC#1=DDERR_GENERIC"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("text 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("empty 1\n"), std::string::npos);
    EXPECT_EQ(ChangeIn(run.out, "back").count, 0) << run.out;
    EXPECT_NE(run.debugLog.find("RerEV::DrawText: Unable to get device context handle.\n"), std::string::npos) << run.debugLog;
}

} // namespace
