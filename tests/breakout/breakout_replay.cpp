// Breakout played from a recorded input file: the game's own initialize and playFrame run in a
// started engine on the platform's test clock (so that every frame is 1/60 s of game time, on
// any machine and with any device), and each recorded event is posted to the game's window as
// the device posts the user's input, at the frame it was recorded at.
//
//   BREAKOUT_REPLAY=FILE  posts FILE's events; at its "end" line the game's state is printed
//                         ("frames 2345 state over score 1230 high 1230 lives 0") and the game
//                         quits, its window open (ZELVO_SCREENSHOT then keeps the last picture)
//   BREAKOUT_RECORD=FILE  an autopilot plays instead (it reads where the ball is, starts, pauses
//                         and serves with keys and clicks, follows the ball with the mouse and
//                         gives up after a while) and writes what it posted to FILE
//   BREAKOUT_STOP=N       ends at frame N instead
//   BREAKOUT_IMPORT=FILE  also reads the X screen under the window with ImageMagick's import
//                         on the last frame (raw 8-bit RGB)
//   BREAKOUT_AUDIO=FILE   the mixer is pulled by hand, 1/60 s of sound after each frame, and
//                         the samples written to FILE (44100 Hz, 16-bit stereo, no header)
//
// A recording's lines are those of tests/support/replay_script.h.
#include <platform/testing/testing.h>

#include "support/replay_script.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define initialize BreakoutInitialize
#define playFrame BreakoutPlayFrame
#include "../../demo/breakout/breakout.cpp"
#undef initialize
#undef playFrame

namespace {

using replay::Event;

std::vector<Event> script;
size_t nextEvent = 0;
FILE* record = nullptr;
FILE* audio = nullptr;
int frame = 0, stopAt = -1;
bool ending = false;

const char* StateName()
{
    return state == STATE_TITLE ? "title" : state == STATE_PLAY ? "play" : state == STATE_PAUSED ? "paused" : "over";
}

// Posts an event as the device would, and writes it down when recording.
void Post(const Event& event)
{
    if (event.kind == "end") ending = true;
    replay::Post(Zelvo.window, event, record);
}

// The autopilot: what a player would do next, from what the game shows.
int served_ = 0, waiting = 0, overFor = 0, lastMove = -1, bounces = 0;
bool pausedOnce = false;
int pausedAt = 0;
double lastBallDY = 0;

void Pilot()
{
    const int aims[] = {-18, 12, -6, 24, 4, -22, 16, -12};
    auto post = [](const char* kind, int a, int b = 0) { Post({frame, kind, a, b}); };
    static State seen = STATE_TITLE;
    if (state != seen) waiting = 0;
    seen = state;
    if (state == STATE_TITLE) {
        if (++waiting == 30) post("tap", VK_RETURN);
        return;
    }
    if (state == STATE_OVER) {
        if (++overFor == 90) post("end", 0);
        return;
    }
    if (state == STATE_PAUSED) {
        if (frame - pausedAt == 45) post("tap", 'P');
        return;
    }
    if (!served) {
        ++waiting;
        if (served_ == 0) { // the first serve from the keyboard: the paddle moved with an arrow key
            if (waiting == 5) post("down", VK_RIGHT);
            if (waiting == 20) post("up", VK_RIGHT);
            if (waiting == 40) post("tap", VK_SPACE);
        } else if (waiting == 30) {
            post("click", static_cast<int>(paddleX) + PADDLE_WIDTH / 2, 400);
        }
        return;
    }
    if (waiting > 0) ++served_;
    waiting = 0;
    if (!pausedOnce && score >= 100) {
        pausedOnce = true;
        pausedAt = frame;
        post("tap", 'P');
        return;
    }
    if (lastBallDY < 0 && ballDY > 0) ++bounces;
    lastBallDY = ballDY;
    const bool givingUp = score >= 500;
    int target = static_cast<int>(ballX) + BALL_SIZE / 2 - aims[bounces % 8];
    if (givingUp) target = ballX < VIEW_WIDTH / 2 ? VIEW_WIDTH - 20 : 20;
    target = target < 0 ? 0 : (target > VIEW_WIDTH - 1 ? VIEW_WIDTH - 1 : target);
    if (target - lastMove >= 3 || lastMove - target >= 3) {
        post("move", target, 400);
        lastMove = target;
    }
}

void Finish()
{
    printf("frames %d state %s score %d high %d lives %d\n", frame, StateName(), score, highScore, lives);
    if (const char* importTo = getenv("BREAKOUT_IMPORT")) {
        char command[512];
        snprintf(command, sizeof command, "import -window root -crop %dx%d+%d+%d -depth 8 rgb:%s", VIEW_WIDTH, VIEW_HEIGHT,
                 Zelvo.windowX, Zelvo.windowY, importTo);
        printf("import %d\n", system(command));
    }
    if (record) fclose(record);
    record = nullptr;
    if (audio) fclose(audio);
    audio = nullptr;
    fflush(stdout);
    Zelvo.Quit();
}

} // namespace

void initialize()
{
    zelvo::testing::UseTestClock(true);
    if (const char* path = getenv("BREAKOUT_RECORD")) {
        record = fopen(path, "w");
        if (!record) {
            fprintf(stderr, "breakout_replay: cannot write %s\n", path);
            exit(2);
        }
        fprintf(record, "# Breakout input, recorded by tests/breakout/breakout_replay (BREAKOUT_RECORD)\n");
    } else if (const char* path = getenv("BREAKOUT_REPLAY")) {
        if (!replay::Read(path, &script)) {
            fprintf(stderr, "breakout_replay: cannot read %s\n", path);
            exit(2);
        }
    } else {
        fprintf(stderr, "breakout_replay: set BREAKOUT_REPLAY or BREAKOUT_RECORD\n");
        exit(2);
    }
    if (const char* stop = getenv("BREAKOUT_STOP")) stopAt = atoi(stop);
    if (const char* path = getenv("BREAKOUT_AUDIO")) {
        audio = fopen(path, "wb");
        if (!audio) {
            fprintf(stderr, "breakout_replay: cannot write %s\n", path);
            exit(2);
        }
        zelvo::testing::PullAudioByHand(); // before the engine opens DirectSound
    }
    BreakoutInitialize();
}

void playFrame()
{
    ++frame;
    if (record) Pilot();
    while (nextEvent < script.size() && script[nextEvent].frame <= frame) Post(script[nextEvent++]);
    BreakoutPlayFrame();
    if (audio) {
        const std::vector<int16_t> samples = zelvo::testing::PullAudio(zelvo::testing::MIXER_RATE / 60);
        fwrite(samples.data(), sizeof samples[0], samples.size(), audio);
    }
    if (ending || frame == stopAt) Finish();
}
