// Characters that reach the window procedure while Initialize runs, in a whole game
// (tests/scenarios/input_scenarios.cpp) on the headless desktop.
#include <gtest/gtest.h>

#include "support/run_game.h"

namespace {

TEST(TypedDuringStart, CharactersBeforeTheSurfacesExistAreDroppedLaterOnesKept)
{
    // 'a' and 'b' arrive as the display stage begins, 'c' as the sound stage begins.
    const GameRun run = RunGame("input_scenarios", {"ZELVO_TEST_SCENARIO=startup_typing"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "initialize 1 charCount 1 c\n");
}

} // namespace
