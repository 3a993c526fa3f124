// Rocks played from a recorded input file (tests/support/replay_script.h): the game's own
// initialize and playFrame run in a started engine on the platform's test clock, so that every
// frame is 1/60 s of game time on any machine and with any device.
//
//   ROCKS_REPLAY=FILE  posts FILE's events; at its "end" line the game's state is printed
//                      ("frames 2860 state over score 1650 high 1650 lives 0 wave 2 rocks 7") and the
//                      game quits, its window open (ZELVO_SCREENSHOT then keeps the last picture)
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

std::vector<replay::Event> script;
size_t nextEvent = 0;
int frame = 0;

const char* StateName()
{
    return state == STATE_TITLE ? "title" : state == STATE_PLAY ? "play" : "over";
}

void Finish()
{
    int alive = 0;
    for (const Rock& r : rocks) alive += r.alive;
    printf("frames %d state %s score %d high %d lives %d wave %d rocks %d\n", frame, StateName(), score, highScore, lives, wave, alive);
    if (const char* importTo = getenv("ROCKS_IMPORT")) {
        char command[512];
        snprintf(command, sizeof command, "import -window root -crop %dx%d+%d+%d -depth 8 rgb:%s", VIEW_WIDTH, VIEW_HEIGHT,
                 Zelvo.windowX, Zelvo.windowY, importTo);
        printf("import %d\n", system(command));
    }
    fflush(stdout);
    Zelvo.Quit();
}

} // namespace

void initialize()
{
    zelvo::testing::UseTestClock(true);
    const char* path = getenv("ROCKS_REPLAY");
    if (!path || !replay::Read(path, &script)) {
        fprintf(stderr, "rocks_replay: set ROCKS_REPLAY to a readable recording\n");
        exit(2);
    }
    RocksInitialize();
}

void playFrame()
{
    ++frame;
    bool ending = false;
    while (nextEvent < script.size() && script[nextEvent].frame <= frame) {
        const replay::Event& event = script[nextEvent++];
        if (event.kind == "end") ending = true;
        replay::Post(Zelvo.window, event, nullptr);
    }
    const int32_t wasFull = Zelvo.fullscreen;
    RocksPlayFrame();
    if (getenv("ZELVO_TEST_FULL") && Zelvo.fullscreen != wasFull)
        printf("frame %d full %d screen %dx%d\n", frame, Zelvo.fullscreen == 1 ? 1 : 0, GetSystemMetrics(SM_CXSCREEN),
               GetSystemMetrics(SM_CYSCREEN));
    if (ending) Finish();
}
