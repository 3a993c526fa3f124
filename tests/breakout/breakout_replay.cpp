// Breakout played from a recorded input file: the game's own initialize and playFrame run in a
// started engine, and the platform replays the file (ZELVO_REPLAY) on its test clock, so that
// every frame is 1/60 s of game time, on any machine and with any device.
//
//   ZELVO_REPLAY=FILE     the recording (recorded_input.h's lines); at the frame of its
//                         "close" the game's state is printed ("frames 2345 state over score
//                         1230 high 1230 lives 0") before the close ends the game
//                         (ZELVO_SCREENSHOT keeps the last picture)
//   BREAKOUT_PILOT=1      an autopilot plays instead (it reads where the ball is, starts, pauses
//                         and serves with keys and clicks, follows the ball with the mouse and
//                         gives up after a while), its input delivered as a replay's; with
//                         ZELVO_RECORD=FILE the platform writes it down
//   BREAKOUT_STOP=N       ends at frame N instead
//   BREAKOUT_IMPORT=FILE  also reads the X screen under the window with ImageMagick's import
//                         on the last frame (raw 8-bit RGB)
//   BREAKOUT_AUDIO=FILE   the mixer is pulled by hand, 1/60 s of sound after each frame, and
//                         the samples written to FILE (44100 Hz, 16-bit stereo, no header)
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

FILE* audio = nullptr;
int frame = 0, stopAt = -1, closeAt = -1;
bool ending = false;

const char* StateName()
{
    return state == STATE_TITLE ? "title" : state == STATE_PLAY ? "play" : state == STATE_PAUSED ? "paused" : "over";
}

// Delivers the autopilot's input as a replay's.
void Deliver(const std::string& line)
{
    if (line == "close") ending = true;
    zelvo::testing::DeliverInputLine(line.c_str());
}

// The autopilot: what a player would do next, from what the game shows.
int served_ = 0, waiting = 0, overFor = 0, lastMove = -1, bounces = 0;
bool pausedOnce = false;
int pausedAt = 0;
double lastBallDY = 0;

void Pilot()
{
    const int aims[] = {-18, 12, -6, 24, 4, -22, 16, -12};
    // The recording's old words: a key tapped (down and up), held or let go, a click, a move.
    auto post = [](const std::string& kind, int a, int b = 0) {
        char key[16];
        snprintf(key, sizeof key, "0x%02X", a);
        if (kind == "tap") {
            Deliver(std::string("key down ") + key);
            Deliver(std::string("key up ") + key);
        } else if (kind == "down" || kind == "up") {
            Deliver("key " + kind + " " + key);
        } else if (kind == "click") {
            Deliver("mouse down left " + std::to_string(a) + " " + std::to_string(b));
            Deliver("mouse up left");
        } else if (kind == "move") {
            Deliver("mouse move " + std::to_string(a) + " " + std::to_string(b));
        } else {
            Deliver("close");
        }
    };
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
    printf("paddle %d\n", static_cast<int>(paddleX));
    if (const char* importTo = getenv("BREAKOUT_IMPORT")) {
        char command[512];
        snprintf(command, sizeof command, "import -window root -crop %dx%d+%d+%d -depth 8 rgb:%s", VIEW_WIDTH, VIEW_HEIGHT,
                 Zelvo.windowX, Zelvo.windowY, importTo);
        printf("import %d\n", system(command));
    }
    if (audio) fclose(audio);
    audio = nullptr;
    fflush(stdout);
}

} // namespace

void initialize()
{
    zelvo::testing::UseTestClock(true);
    const bool pilot = getenv("BREAKOUT_PILOT") != nullptr;
    if (!pilot) {
        closeAt = replay::CloseFrame(getenv("ZELVO_REPLAY"));
        if (closeAt < 0) {
            fprintf(stderr, "breakout_replay: set ZELVO_REPLAY to a readable recording that closes, or BREAKOUT_PILOT=1\n");
            exit(2);
        }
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
    if (getenv("BREAKOUT_PILOT")) Pilot();
    BreakoutPlayFrame();
    if (audio) {
        const std::vector<int16_t> samples = zelvo::testing::PullAudio(zelvo::testing::MIXER_RATE / 60);
        fwrite(samples.data(), sizeof samples[0], samples.size(), audio);
    }
    // The recording's close comes before the next frame and ends the game.
    if (ending || frame == closeAt) Finish();
    if (frame == stopAt) {
        Finish();
        Zelvo.Quit();
    }
}
