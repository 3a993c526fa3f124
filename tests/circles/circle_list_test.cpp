// The circles benchmark's parts on plain memory: the list, the random start of a circle, the
// clock and the result line, and where a circle's position puts its sprite.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include <files/tiff_codec.h>

#include "../../demo/circles/circle_list.h"
#include "draw/back_buffer.h"

namespace {

// The list is filled to its limit with five adds to spare, and both the count and the last slot
// are then checked. That way an add past the end can neither grow the list nor overwrite a circle.
TEST(CircleList, AThousandCirclesIsTheMostAndLaterAddsAreDropped)
{
    auto list = std::make_unique<CircleList>();
    EXPECT_EQ(list->count, 0);
    for (int i = 0; i < MAX_CIRCLES + 5; ++i) list->Add(static_cast<float>(i), 1.0f, 0.5f, -0.5f);
    EXPECT_EQ(list->count, MAX_CIRCLES);
    // Each circle's x is its own index, so this slot would hold a larger number if a later add had
    // replaced it.
    EXPECT_EQ(list->entries[MAX_CIRCLES - 1].x, MAX_CIRCLES - 1);
    list->Move();
    EXPECT_EQ(list->count, MAX_CIRCLES);
    // One Move adds the speed once: x goes 0 + 0.5 and y goes 1.0 - 0.5.
    EXPECT_EQ(list->entries[0].x, 0.5f);
    EXPECT_EQ(list->entries[0].y, 0.5f);
}

TEST(CircleFromRandom, EdgesOfTheRandomRangeGiveTheEdgesOfViewAndSpeed)
{
    struct Case {
        int32_t r1, r2, r3, r4;
        float x, y, dx, dy;
    };
    // Positions are cut to whole numbers: 40 * 800 / 32767 is 0.98 and gives 0, while 41 gives
    // 1.001 and so 1. Speeds are 2 * r / 32767 - 1. As 32767 is odd, no r gives exactly zero, and
    // 16383 and 16384 fall just either side of it.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, -1.0f, -1.0f},
        {32767, 32767, 32767, 32767, 800, 500, 1.0f, 1.0f}, // just outside the view
        {32766, 32766, 16383, 16384, 799, 499, static_cast<float>(32766 / 32767.0 - 1.0),
         static_cast<float>(32768 / 32767.0 - 1.0)},
        {40, 65, 1, 32766, 0, 0, static_cast<float>(2 / 32767.0 - 1.0), static_cast<float>(65532 / 32767.0 - 1.0)},
        {41, 66, 8192, 24576, 1, 1, static_cast<float>(16384 / 32767.0 - 1.0), static_cast<float>(49152 / 32767.0 - 1.0)},
    };
    for (const Case& c : cases) {
        const Circle circle = CircleFromRandom(c.r1, c.r2, c.r3, c.r4);
        SCOPED_TRACE(testing::Message() << c.r1 << " " << c.r2 << " " << c.r3 << " " << c.r4);
        EXPECT_EQ(circle.x, c.x);
        EXPECT_EQ(circle.y, c.y);
        EXPECT_EQ(circle.dx, c.dx);
        EXPECT_EQ(circle.dy, c.dy);
    }
}

TEST(RandomNumbers, CoverZeroTo32767AndFollowTheSeed)
{
    SeedRandom(12345);
    int lowest = 1 << 20, highest = -1;
    // A million draws over 32768 values is about 30 of each, so both ends turn up, and the fixed
    // seed makes each run draw the same numbers.
    for (int i = 0; i < 1000000; ++i) {
        const int32_t r = NextRandom();
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
    SeedRandom(7);
    const int32_t first = NextRandom(), second = NextRandom();
    SeedRandom(7);
    EXPECT_EQ(NextRandom(), first);
    EXPECT_EQ(NextRandom(), second);
    SeedRandom(8);
    // Two draws are packed into one number that is equal only if both match. The largest, 32767 *
    // 32768 + 32767, still fits in 32 bits.
    EXPECT_NE(NextRandom() * 32768 + NextRandom(), first * 32768 + second);
}

TEST(ElapsedMilliseconds, CountsRealTimeNotProcessorTime)
{
    const int32_t before = ElapsedMilliseconds();
    usleep(150 * 1000); // asleep: no processor time passes
    const int32_t after = ElapsedMilliseconds();
    EXPECT_GE(after - before, 150);
    // The upper limit is loose so that a busy machine passes, yet a count in microseconds would
    // fail it.
    EXPECT_LT(after - before, 10000);
}

TEST(FormatElapsed, ThreeDecimalsOfSecondsAndTheWidthNeverCutsDigits)
{
    // 81 needs its fraction padded to .081, and 2147483 has four digits before the point.
    const std::pair<int32_t, const char*> cases[] = {
        {12345, "Elapsed Time: 12.345 secs"}, {999, "Elapsed Time: 0.999 secs"}, {81, "Elapsed Time: 0.081 secs"},
        {0, "Elapsed Time: 0.000 secs"},      {1000, "Elapsed Time: 1.000 secs"}, {2147483, "Elapsed Time: 2147.483 secs"},
    };
    for (const auto& [milliseconds, expected] : cases) {
        char text[64];
        FormatElapsed(text, sizeof text, milliseconds);
        EXPECT_STREQ(text, expected);
    }
}

// Where the list draws its circles, beside the sprite drawn at whole columns and rows.
class CirclePlacement : public testing::Test {
protected:
    void SetUp() override
    {
        list_ = std::make_unique<CircleList>();
        TiffCodec().LoadImage(ZELVO_SOURCE_DIR "/demo/circles/circle.tif", &list_->image, DRAW_MASKED);
        // A fatal failure here makes gtest skip the test body, so nothing is drawn from a missing
        // image.
        ASSERT_NE(list_->image.pixels, nullptr);
    }
    // The view after the list drew one circle at (x, y).
    std::vector<uint16_t> ListDraws(float x, float y)
    {
        view_.Fill(0);
        // Resetting the count drops the circle of the previous call, so the picture holds just
        // this one.
        list_->count = 0;
        list_->Add(x, y, 1.0f, 1.0f);
        list_->Draw();
        return view_.Snapshot();
    }
    // Draws the same image without going through the list, so a difference from ListDraws comes
    // from how the list turns its float position into whole pixels.
    std::vector<uint16_t> SpriteAt(int x, int y)
    {
        view_.Fill(0);
        Zelvo.DrawMasked(x, y, &list_->image);
        return view_.Snapshot();
    }

    BackBuffer view_{VIEW_WIDTH, VIEW_HEIGHT, Layout::RGB565};
    std::unique_ptr<CircleList> list_;
};

// Cutting differs from rounding down only below zero: -0.5 must land on 0, not -1, and -1.5 on -1,
// not -2. The 100.7 and 799.9 cases rule out rounding to nearest.
TEST_F(CirclePlacement, PositionsAreCutTowardZeroAndTheBlitterClipsTheRest)
{
    const std::vector<uint16_t> black(static_cast<size_t>(VIEW_WIDTH) * VIEW_HEIGHT, 0);
    EXPECT_NE(SpriteAt(0, 100), SpriteAt(-1, 100)); // the cases below tell the columns apart
    EXPECT_NE(SpriteAt(-1, 100), black);
    EXPECT_EQ(ListDraws(-0.5f, 100.0f), SpriteAt(0, 100));
    EXPECT_EQ(ListDraws(-0.7f, 100.7f), SpriteAt(0, 100));
    EXPECT_EQ(ListDraws(-1.5f, 100.0f), SpriteAt(-1, 100));
    EXPECT_EQ(ListDraws(10.0f, -1.5f), SpriteAt(10, -1));
    EXPECT_EQ(ListDraws(799.9f, 250.0f), SpriteAt(799, 250));
    // x = 800 and y = 500 (random numbers of 32767) lie just outside the view.
    EXPECT_EQ(ListDraws(800.0f, 250.0f), black);
    EXPECT_EQ(ListDraws(400.0f, 500.0f), black);
    EXPECT_EQ(ListDraws(800.0f, 500.0f), black);
    EXPECT_EQ(ListDraws(-32.0f, 250.0f), black);
    // Checked last, so it covers the draws above that lie partly or wholly outside the view.
    EXPECT_TRUE(view_.GuardsIntact());
}

} // namespace
