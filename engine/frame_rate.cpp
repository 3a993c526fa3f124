// Time: the frame rate ViewUpdate keeps, the time between frames, and a millisecond clock, all
// read from the platform's performance counter (QueryPerformanceCounter).
//
// A paced ViewUpdate that comes before its frame is due sleeps (Sleep, whole milliseconds,
// rounded up) until it is due, then takes its time-stamp. Frames are due on a fixed schedule,
// one period after the last one was due, so a frame that woke a little late does not push
// every later one back and the rate holds on average; a frame more than a whole period late
// (a slow frame, a pause) starts the schedule afresh from its own time instead of letting
// the next frames come back to back to catch up. While a rate is set the timer resolution
// is raised to 1 ms (timeBeginPeriod), so that Windows wakes a sleeping thread on time.
#include "rerev.h"

#include <mmsystem.h>

namespace {

int64_t Counter()
{
    LARGE_INTEGER count;
    count.QuadPart = 0;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

} // namespace

void RerEV::StartClock()
{
    LARGE_INTEGER frequency;
    frequency.QuadPart = 0;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) frequency.QuadPart = 1000;
    clockFrequency = frequency.QuadPart;
    clockStart = Counter();
}

int32_t RerEV::SetFrameRate(int32_t framesPerSecond)
{
    if (framesPerSecond < 0 || framesPerSecond > FRAME_RATE_MAX) return 0;
    if (framesPerSecond > 0 && !timerPeriodSet) timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
    if (framesPerSecond == 0 && timerPeriodSet) {
        timeEndPeriod(1);
        timerPeriodSet = 0;
    }
    frameRate = framesPerSecond;
    nextFrameTick = 0; // the next frame comes at once; the schedule starts from it
    return 1;
}

void RerEV::PaceFrame()
{
    int64_t now = Counter();
    if (frameRate > 0) {
        const int64_t period = clockFrequency / frameRate;
        if (framesStamped > 0 && nextFrameTick != 0 && now < nextFrameTick) {
            const int64_t early = nextFrameTick - now;
            const int64_t milliseconds = (early * 1000 + clockFrequency - 1) / clockFrequency;
            Sleep(static_cast<DWORD>(milliseconds));
            now = Counter();
        }
        if (nextFrameTick == 0 || now - nextFrameTick > period) nextFrameTick = now;
        nextFrameTick += period;
    }
    if (framesStamped > 0) frameTicks = now - lastFrameTick;
    if (framesStamped < 2) ++framesStamped;
    lastFrameTick = now;
}

float RerEV::FrameSeconds()
{
    if (framesStamped < 2 || clockFrequency <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(frameTicks) / static_cast<double>(clockFrequency));
}

int64_t RerEV::Milliseconds()
{
    if (clockFrequency <= 0) return 0;
    const int64_t ticks = Counter() - clockStart;
    // Whole seconds and the rest apart, so that a fast counter cannot overflow the product.
    return ticks / clockFrequency * 1000 + ticks % clockFrequency * 1000 / clockFrequency;
}
