// Frames that can never be shown: the game runs on with a black window, and debug.txt says so
// once, with the platform's result, instead of at every frame or never.
#include <gtest/gtest.h>

#include <string>

#include "support/run_game.h"

namespace {

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(PresentFailure, EveryFrameThatCannotBeShownIsToldOnce)
{
    struct Case {
        const char* start;
        const char* plan;
        const char* line;
    };
    const Case cases[] = {
        {"window", "IDirectDrawSurface::BltFast=E_FAIL", "RerEV::ViewUpdate: Unable to show the frame. [IDirectDrawSurface::BltFast gave 0x80004005"},
        {"full", "IDirectDrawSurface::Flip=E_FAIL", "RerEV::ViewUpdate: Unable to show the frame. [IDirectDrawSurface::Flip gave 0x80004005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        const GameRun run = RunGame("fault_sweep_game", {"ZELVO_DESKTOP=640x480x16", std::string("ZELVO_TEST_START=") + c.start,
                                                         "ZELVO_FRAMES=6", std::string("ZELVO_FAULTS=") + c.plan});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("frames 6"), std::string::npos) << run.out;
        EXPECT_EQ(Count(run.debugLog, c.line), 1u) << run.debugLog;
    }
}

} // namespace
