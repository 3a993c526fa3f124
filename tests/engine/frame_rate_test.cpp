// Frame pacing, frame times and the millisecond clock, against the platform's test clock: time
// moves only when the test says a frame's work took so long, or when the engine sleeps.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include <platform/testing/testing.h>

namespace {

using zelvo::testing::AdvanceTestClock;
using zelvo::testing::TestClockSleeps;

class FrameRate : public ::testing::Test {
protected:
    void SetUp() override
    {
        zelvo::testing::UseTestClock(true);
        Zelvo.SetFrameRate(0);
        Zelvo.framesStamped = 0;
        Zelvo.active = 0; // ViewUpdate presents nothing here: only its pacing runs
        zelvo::testing::UseTestClock(true);
    }
    void TearDown() override
    {
        Zelvo.SetFrameRate(0);
        zelvo::testing::UseTestClock(false);
    }

    // Runs `frames` frames whose work takes `workMicroseconds` each; the times at which each
    // ViewUpdate returned, in milliseconds.
    std::vector<int64_t> Run(int frames, int64_t workMicroseconds)
    {
        std::vector<int64_t> times;
        for (int i = 0; i < frames; ++i) {
            AdvanceTestClock(workMicroseconds);
            Zelvo.ViewUpdate();
            times.push_back(Zelvo.Milliseconds());
        }
        return times;
    }
};

TEST_F(FrameRate, PacedFramesComeAtTheRateBySleepingTheRestOfEachFrame)
{
    ASSERT_EQ(Zelvo.SetFrameRate(50), 1);
    const std::vector<int64_t> times = Run(20, 4000);
    const std::vector<uint32_t> sleeps = TestClockSleeps();
    // The first frame comes at once; every later one sleeps what its 4 ms of work left of 20.
    ASSERT_EQ(sleeps.size(), 19u);
    for (uint32_t s : sleeps) EXPECT_EQ(s, 16u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 20) << "frame " << i;
    EXPECT_FLOAT_EQ(Zelvo.FrameSeconds(), 0.020f);
}

TEST_F(FrameRate, SixtyFramesASecondHoldOnAverageThoughSleepsAreWholeMilliseconds)
{
    ASSERT_EQ(Zelvo.SetFrameRate(60), 1);
    const std::vector<int64_t> times = Run(61, 0);
    EXPECT_NEAR(static_cast<double>(times.back() - times.front()), 1000.0, 1.0);
    for (uint32_t s : TestClockSleeps()) {
        EXPECT_GE(s, 16u);
        EXPECT_LE(s, 17u);
    }
    EXPECT_NEAR(Zelvo.FrameSeconds(), 1.0 / 60, 0.0011);
}

TEST_F(FrameRate, SlowFramesNeverWaitAndALongPauseDoesNotBringFramesBackToBack)
{
    ASSERT_EQ(Zelvo.SetFrameRate(50), 1);
    Run(3, 30000); // slower than the rate: no sleep at all
    EXPECT_TRUE(TestClockSleeps().empty());
    EXPECT_FLOAT_EQ(Zelvo.FrameSeconds(), 0.030f);

    // A pause of half a second: the frame after it comes at once, and the frames after that
    // at the rate again, not back to back to make up for the lost time.
    AdvanceTestClock(500000);
    Zelvo.ViewUpdate();
    EXPECT_TRUE(TestClockSleeps().empty());
    Run(3, 1000);
    EXPECT_EQ(TestClockSleeps(), (std::vector<uint32_t>{19, 19, 19}));
}

TEST_F(FrameRate, AFrameALittleLateIsMadeUpByTheNextSoTheRateHolds)
{
    ASSERT_EQ(Zelvo.SetFrameRate(50), 1);
    Run(2, 0);
    Run(1, 25000); // 5 ms late
    Run(1, 0);
    const std::vector<uint32_t> sleeps = TestClockSleeps();
    ASSERT_EQ(sleeps.size(), 2u);
    EXPECT_EQ(sleeps[0], 20u);
    EXPECT_EQ(sleeps[1], 15u) << "due 20 ms after the late frame was due, not after it came";
}

TEST_F(FrameRate, WithoutARateFramesComeBackToBackAndTheTimerResolutionIsGivenBack)
{
    const int periodsBefore = zelvo::testing::TimerPeriodsInForce();
    Run(5, 3000);
    EXPECT_TRUE(TestClockSleeps().empty());
    EXPECT_FLOAT_EQ(Zelvo.FrameSeconds(), 0.003f);

    ASSERT_EQ(Zelvo.SetFrameRate(100), 1);
    EXPECT_EQ(zelvo::testing::TimerPeriodsInForce(), periodsBefore + 1);
    ASSERT_EQ(Zelvo.SetFrameRate(30), 1);
    EXPECT_EQ(zelvo::testing::TimerPeriodsInForce(), periodsBefore + 1) << "asked for once";
    ASSERT_EQ(Zelvo.SetFrameRate(0), 1);
    EXPECT_EQ(zelvo::testing::TimerPeriodsInForce(), periodsBefore);
    Run(5, 0);
    EXPECT_TRUE(TestClockSleeps().empty());
}

TEST_F(FrameRate, ANewRateTakesEffectAtOnceAndRatesOutOfRangeChangeNothing)
{
    ASSERT_EQ(Zelvo.SetFrameRate(10), 1);
    Run(2, 0);
    ASSERT_EQ(Zelvo.SetFrameRate(100), 1);
    Run(3, 0); // the first at once, then 10 ms apart
    EXPECT_EQ(TestClockSleeps(), (std::vector<uint32_t>{100, 10, 10}));

    for (int32_t rate : {-1, FRAME_RATE_MAX + 1, INT32_MIN}) {
        EXPECT_EQ(Zelvo.SetFrameRate(rate), 0) << rate;
        EXPECT_EQ(Zelvo.frameRate, 100);
    }
    EXPECT_EQ(Zelvo.SetFrameRate(FRAME_RATE_MAX), 1);
}

TEST_F(FrameRate, FrameSecondsIsZeroUntilTheSecondFrameAndTheClockCountsEveryMillisecond)
{
    EXPECT_EQ(Zelvo.FrameSeconds(), 0.0f);
    Run(1, 0);
    EXPECT_EQ(Zelvo.FrameSeconds(), 0.0f);
    Run(1, 7500);
    EXPECT_FLOAT_EQ(Zelvo.FrameSeconds(), 0.0075f);

    const int64_t start = Zelvo.Milliseconds();
    AdvanceTestClock(250000);
    EXPECT_EQ(Zelvo.Milliseconds() - start, 250);
    AdvanceTestClock(1500);
    const int64_t between = Zelvo.Milliseconds() - start;
    EXPECT_TRUE(between == 251 || between == 252) << between;
    AdvanceTestClock(1500);
    EXPECT_EQ(Zelvo.Milliseconds() - start, 253) << "parts of milliseconds are never lost";
}

TEST(Clock, TheHostsMillisecondClockNeverGoesBackAndFollowsRealTime)
{
    zelvo::testing::UseTestClock(false);
    const int64_t start = Zelvo.Milliseconds();
    EXPECT_GE(start, 0);
    int64_t last = start;
    for (int i = 0; i < 1000; ++i) {
        const int64_t now = Zelvo.Milliseconds();
        ASSERT_GE(now, last);
        last = now;
    }
    Sleep(20);
    EXPECT_GE(Zelvo.Milliseconds() - start, 20);
}

} // namespace
