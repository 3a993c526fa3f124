// The entry point and main loop, each run as a whole program in a fresh process.
#include <gtest/gtest.h>

#include "support/run_game.h"

namespace {

const char* const NO_INIT_BOX =
    "zelvo: message box \"Zelvo\": Unable to start Zelvo.\\n\\nError: NO_INIT (User did not "
    "initialize Zelvo)\\n\\nYou must start Zelvo by calling:\\n  Zelvo.Initialize (fullscreen, "
    "xres, yres)\\n\\nfrom the initialize() function. See documentation for starting Zelvo.\n";

TEST(MainLoop, InitializeThatDoesNothingReportsNoInitAndExitsMinusOne)
{
    const GameRun run = RunGame("engine_scenarios", {"ZELVO_TEST_SCENARIO=no_init"});
    // The start returns -1, but only the low 8 bits of an exit code reach the parent process, so
    // it arrives as 255.
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.out, "initialize\n"); // no frame ran
    EXPECT_EQ(run.err, NO_INIT_BOX);
    ASSERT_TRUE(run.debugLogExists);
    EXPECT_EQ(run.debugLog, "* Debugging Output *\nZelvo Error: NO_INIT (User did not initialize Zelvo)\n  ");
}

TEST(MainLoop, AReportThatInitializeShowedIsNotShownAgainAndTheStartEndsWithMinusOne)
{
    const GameRun run = RunGame("engine_scenarios", {"ZELVO_TEST_SCENARIO=report_in_initialize"});
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.out, "initialize\n"); // no frame ran
    EXPECT_EQ(run.err, "zelvo: message box \"Zelvo\": Unable to start Zelvo.\\n\\nError: IMAGEUSE_FAILED (Image used "
                       "incorrectly)\\n\\nPurpose of image on load does not match its use. Images loaded with DRAW_ALPHA "
                       "must be drawn with DrawAlpha. Images loaded with DRAW_MASKED must be drawn with DrawMasked. Etc.\n");
    const std::string end = "ZuzurizIR: Initialization finished OK.\n  Zelvo Error: IMAGEUSE_FAILED (Image used incorrectly)\n  ";
    // Without this check a log shorter than the expected end would make the subtraction below wrap
    // around, and substr would throw.
    ASSERT_GE(run.debugLog.size(), end.size());
    // Only the end of the log is compared. It shows that the start-up had finished before the
    // error was raised.
    EXPECT_EQ(run.debugLog.substr(run.debugLog.size() - end.size()), end);
}

TEST(MainLoop, QuitFromPlayFrameEndsAtTheNextLookWithExitCodeZero)
{
    const GameRun run = RunGame("engine_scenarios", {"ZELVO_TEST_SCENARIO=quit_from_frame"});
    EXPECT_EQ(run.exitCode, 0);
    // There is no frame 4: the quit message is found at the next look at the queue, before another
    // frame can run.
    EXPECT_EQ(run.out, "initialize\nframe 1\nframe 2\nframe 3\n");
    EXPECT_EQ(run.err, "");
}

TEST(MainLoop, ClosingTheMainWindowEndsTheLoopWithExitCodeZero)
{
    const GameRun run = RunGame("engine_scenarios", {"ZELVO_TEST_SCENARIO=close_window"});
    EXPECT_EQ(run.exitCode, 0);
    // WM_CLOSE is taken before any further frame, then the quit message ends the loop.
    EXPECT_EQ(run.out, "initialize\nframe 1\nframe 2\n");
}

TEST(MainLoop, UnattendedEndClosesTheMainWindowAfterNEmptyLooks)
{
    // A look that finds no message runs one frame, so a setting of 5 gives exactly five frame
    // lines before the window is closed.
    const GameRun run = RunGame("engine_scenarios", {"ZELVO_TEST_SCENARIO=frames", "ZELVO_FRAMES=5"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "initialize\nframe 1\nframe 2\nframe 3\nframe 4\nframe 5\n");
}

TEST(MainLoop, FaultPlanSettingReachesTheStartUp)
{
    // The setting makes the first RegisterClassA call return 0, which is how that function reports
    // failure.
    const GameRun run = RunGame("engine_scenarios",
                                {"ZELVO_TEST_SCENARIO=initialize", "ZELVO_FAULTS=RegisterClassA#1=0"});
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_NE(run.err.find("Error: INITCLASS_FAILED (Cannot Initialize Window Class)\\n\\nAre you "
                           "using Windows 98/2000/NT?"),
              std::string::npos)
        << run.err;
    // The log is compared whole: the error follows the started line directly, with no finished
    // line between them.
    EXPECT_EQ(run.debugLog,
              "ZuzurizIR: Initialization started.\n  Zelvo Error: INITCLASS_FAILED (Cannot Initialize Window Class)\n  ");
}

TEST(MainLoop, AMessageBoxThatFailsStillEndsTheStartWithMinusOne)
{
    // This is the scenario of the first test with MessageBoxA returning 0, its failure value. The
    // exit code and the log must come out the same, so neither may depend on the box.
    const GameRun run = RunGame("engine_scenarios", {"ZELVO_TEST_SCENARIO=no_init", "ZELVO_FAULTS=MessageBoxA#1=0"});
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.err, ""); // the box never appeared
    EXPECT_EQ(run.debugLog, "* Debugging Output *\nZelvo Error: NO_INIT (User did not initialize Zelvo)\n  ");
}

} // namespace
