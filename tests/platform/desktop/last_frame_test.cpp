// What an unattended run keeps and tells of its last frame: the strings drawn on it (and only
// those, however long nothing is presented), printed at the end however the game ended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/edges_picture.h"
#include "support/run_game.h"
#include "support/x_server.h"

namespace {

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(LastFrame, StringsOfUnpresentedFramesAreNotKept)
{
    // 100,000 frames, each cleared and given two strings, while the game is inactive: nothing
    // is presented, and the strings of frames the picture no longer shows must not pile up.
    const GameRun run = RunGame("sdl_device_scenarios", {"ZELVO_TEST_SCENARIO=texts", "ZELVO_TEST_FRAMES=100000"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "frame 1 kept texts 2\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "frame 100000 kept texts 2\n")) << run.out;
}

TEST(LastFrame, HeadlessRunEndedByQuitSaysWhatItsLastFrameShowed)
{
    struct Case {
        const char* start;
        const char* frames; // ZELVO_FRAMES, or empty
    };
    const Case cases[] = {{"window:640x480", ""}, {"full:640x480", ""}, {"window:640x480", "ZELVO_FRAMES=500"},
                          {"full:640x480", "ZELVO_FRAMES=500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.frames);
        std::vector<std::string> environment = {"ZELVO_TEST_SCENARIO=edges", std::string("ZELVO_TEST_START=") + c.start,
                                                "ZELVO_TEST_QUIT_FRAME=3", "ZELVO_SCREENSHOT=shot.png"};
        if (*c.frames) environment.push_back(c.frames);
        const GameRun run = RunGame("sdl_device_scenarios", environment);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(Has(run.out, "zelvo: the last frame showed \"edges 3\" at (100, 100)\n")) << run.out;
        EXPECT_FALSE(Has(run.out, "\"edges 2\"")) << run.out;
        EXPECT_TRUE(Has(run.out, "zelvo: the last picture is in shot.png\n")) << run.out;
        // The screenshot is the last frame, also when leaving full screen took the screen with it.
        if (!Installed("/usr/bin/convert")) continue;
        ASSERT_EQ(system(("/usr/bin/convert " + run.folder + "/shot.png -depth 8 rgb:" + run.folder + "/shot.rgb").c_str()), 0);
        EXPECT_EQ(EdgesPictureFaults(ReadFile(run.folder + "/shot.rgb"), 640, 480, 0, 0, 640, 480), "");
    }
}

} // namespace
