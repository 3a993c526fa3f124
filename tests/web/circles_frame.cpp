// The circles benchmark's frame, each one timed, from a fixed start: the web benchmark
// (`make bench-web`: this program natively and in Chromium, side by side) and the web pixel
// test (every run draws the same frames) use it. It clears the 800 x 500 view, draws the 100
// masked balls where the benchmark's circles drift, and presents; CIRCLES_FRAMES frames (600)
// and then it quits, printing
//   circles frame: mean 123.4 us, median 120.0 us, best 100.0 us over 600 frames
//   loop turn: median 150.0 us
// where a frame is the drawing and the presentation, and a loop turn is from one frame's start
// to the next one's (the frame, the message loop, and in a page the browser's turn). With
// CIRCLES_PRESENT=0 the frames are drawn and never presented: the drawing alone is timed.
#include "../../demo/circles/circle_list.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int frames = 0;
int frameLimit = FRAME_LIMIT;
bool present = true;
std::vector<double> frameMicros;
std::vector<double> turnMicros;
Clock::time_point lastStart;

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

} // namespace

void initialize()
{
    if (const char* limit = getenv("CIRCLES_FRAMES")) frameLimit = std::max(1, atoi(limit));
    if (const char* setting = getenv("CIRCLES_PRESENT")) present = atoi(setting) != 0;
    if (!Zelvo.Initialize(false, VIEW_WIDTH, VIEW_HEIGHT)) return;
    circles.Setup(0); // the sprite
    SeedRandom(20261222);
    for (int32_t i = 0; i < CIRCLE_COUNT; ++i) {
        const int32_t r1 = NextRandom(), r2 = NextRandom(), r3 = NextRandom(), r4 = NextRandom();
        const Circle c = CircleFromRandom(r1, r2, r3, r4);
        circles.Add(c.x, c.y, c.dx, c.dy);
    }
    frameMicros.reserve(frameLimit);
    turnMicros.reserve(frameLimit);
}

void playFrame()
{
    const Clock::time_point start = Clock::now();
    if (frames > 0) turnMicros.push_back(Micros(start - lastStart));
    lastStart = start;
    if (Zelvo.ViewLock()) {
        Zelvo.ClearView();
        circles.Draw();
        Zelvo.ViewUnlock();
    }
    circles.Move();
    if (present) Zelvo.ViewUpdate();
    frameMicros.push_back(Micros(Clock::now() - start));
    if (++frames < frameLimit) return;
    double total = 0;
    for (double micros : frameMicros) total += micros;
    printf("circles frame: mean %.1f us, median %.1f us, best %.1f us over %d frames\n", total / frames,
           Median(frameMicros), *std::min_element(frameMicros.begin(), frameMicros.end()), frames);
    printf("loop turn: median %.1f us\n", Median(turnMicros));
    fflush(stdout);
    Zelvo.Quit();
}
