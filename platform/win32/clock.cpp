// The platform's time source: QueryPerformanceCounter and QueryPerformanceFrequency (a
// monotonic counter of 10 MHz, the frequency current Windows reports), Sleep, and the timer
// resolution calls of mmsystem.h. Everything that reads or waits for time goes through here.
//
// Tests can put a clock of their own in place of the host's (testing.h, UseTestClock): the
// counter then moves only when the test steps it or when Sleep is called, and Sleep returns at
// once after moving it by the milliseconds asked for. Each Sleep is recorded, so a test sees
// how long the engine waited and that it slept rather than spun.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <platform/testing/testing.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace {

constexpr int64_t COUNTER_FREQUENCY = 10000000; // ticks a second: 100 ns each

struct TestClock {
    std::atomic<bool> on{false};
    std::atomic<int64_t> ticks{0};
    std::mutex sleepsLock;
    std::vector<uint32_t> sleeps;
};

TestClock& TheTestClock()
{
    static TestClock* clock = new TestClock(); // never destroyed: exit-time code may still ask
    return *clock;
}

int64_t HostTicks()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, COUNTER_FREQUENCY>>>(since).count();
}

std::atomic<int> timerPeriods{0};

} // namespace

// QueryPerformanceCounter: never goes back; false only for a null pointer.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count) return FALSE;
    TestClock& test = TheTestClock();
    count->QuadPart = test.on ? test.ticks.load() : HostTicks();
    return TRUE;
}

// Always 10 MHz; false only for a null pointer.
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency) return FALSE;
    frequency->QuadPart = COUNTER_FREQUENCY;
    return TRUE;
}

// Sleep: gives up the processor for at least the given milliseconds (0: only the rest of the
// time slice). INFINITE is not offered: nothing here could end such a sleep.
void WINAPI Sleep(DWORD milliseconds)
{
    TestClock& test = TheTestClock();
    if (test.on) {
        {
            std::lock_guard<std::mutex> hold(test.sleepsLock);
            test.sleeps.push_back(milliseconds);
        }
        test.ticks += static_cast<int64_t>(milliseconds) * (COUNTER_FREQUENCY / 1000);
        return;
    }
#if defined(__EMSCRIPTEN__)
    // In a page the game's loop runs on the browser's main thread: a sleep there must hand the
    // browser its turn (the module is built with ASYNCIFY), not block it.
    emscripten_sleep(milliseconds);
#else
    if (milliseconds == 0) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
#endif
}

// Counted only: the host's timers are already fine; TIMERR_NOCANDO for a period of 0.
MMRESULT WINAPI timeBeginPeriod(UINT period)
{
    if (period < 1) return TIMERR_NOCANDO;
    ++timerPeriods;
    return TIMERR_NOERROR;
}

// Ends one timeBeginPeriod; TIMERR_NOCANDO when none is in force.
MMRESULT WINAPI timeEndPeriod(UINT period)
{
    if (period < 1 || timerPeriods <= 0) return TIMERR_NOCANDO;
    --timerPeriods;
    return TIMERR_NOERROR;
}

namespace zelvo::testing {

void UseTestClock(bool on)
{
    TestClock& test = TheTestClock();
    if (on && !test.on) test.ticks = HostTicks(); // it goes on from where the host's clock was
    {
        std::lock_guard<std::mutex> hold(test.sleepsLock);
        test.sleeps.clear();
    }
    test.on = on;
}

void AdvanceTestClock(int64_t microseconds)
{
    TheTestClock().ticks += microseconds * (COUNTER_FREQUENCY / 1000000);
}

std::vector<uint32_t> TestClockSleeps()
{
    TestClock& test = TheTestClock();
    std::lock_guard<std::mutex> hold(test.sleepsLock);
    return test.sleeps;
}

int TimerPeriodsInForce()
{
    return timerPeriods;
}

} // namespace zelvo::testing
