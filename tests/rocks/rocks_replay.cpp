// Rocks played from a recorded input file: the game's own initialize and playFrame run in a
// started engine, and the platform replays the file (ZELVO_REPLAY) on its test clock, so that
// every frame is 1/60 s of game time on any machine and with any device.
//
//   ZELVO_REPLAY=FILE  the recording (recorded_input.h's lines); at the frame of its "close"
//                      the game's state is printed ("frames 2860 state over score 1650 high 1650
//                      lives 0 wave 2 rocks 7") before the close ends the game (ZELVO_SCREENSHOT
//                      keeps the last picture)
//   ZELVO_TEST_FULL=1  prints "frame N full F screen WxH" after each frame whose mode changed
//   ROCKS_IMPORT=FILE  also reads the X screen under the window with ImageMagick's import on
//                      the last frame (raw 8-bit RGB)
#include <platform/testing/testing.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/replay_script.h"

#define initialize RocksInitialize
#define playFrame RocksPlayFrame
#include "../../demo/rocks/rocks.cpp"
#undef initialize
#undef playFrame

namespace {

int frame = 0, closeAt = -1;

const char* StateName()
{
    return state == STATE_TITLE ? "title" : state == STATE_PLAY ? "play" : "over";
}

void Finish()
{
    int alive = 0;
    for (const Rock& r : rocks) alive += r.alive;
    printf("frames %d state %s score %d high %d lives %d wave %d rocks %d\n", frame, StateName(), score, highScore, lives, wave, alive);
    int flying = 0;
    for (const Shot& s : shots) flying += s.life > 0;
    printf("heading %d shots %d moving %d\n", heading, flying, shipDX != 0 || shipDY != 0);
    if (const char* importTo = getenv("ROCKS_IMPORT")) {
        char command[512];
        snprintf(command, sizeof command, "import -window root -crop %dx%d+%d+%d -depth 8 rgb:%s", VIEW_WIDTH, VIEW_HEIGHT,
                 Zelvo.windowX, Zelvo.windowY, importTo);
        printf("import %d\n", system(command));
    }
    fflush(stdout);
}

} // namespace

void initialize()
{
    zelvo::testing::UseTestClock(true);
    closeAt = replay::CloseFrame(getenv("ZELVO_REPLAY"));
    if (closeAt < 0) {
        fprintf(stderr, "rocks_replay: set ZELVO_REPLAY to a readable recording that closes\n");
        exit(2);
    }
    RocksInitialize();
}

void playFrame()
{
    ++frame;
    const int32_t wasFull = Zelvo.fullscreen;
    RocksPlayFrame();
    if (getenv("ZELVO_TEST_FULL") && Zelvo.fullscreen != wasFull)
        printf("frame %d full %d screen %dx%d\n", frame, Zelvo.fullscreen == 1 ? 1 : 0, GetSystemMetrics(SM_CXSCREEN),
               GetSystemMetrics(SM_CYSCREEN));
    // The recording's close comes before the next frame and ends the game.
    if (frame == closeAt) Finish();
}
