/*
 * Checks where DrawTiled puts its tiles, and the FloorDivMod arithmetic for negative values,
 * without drawing a pixel. The fixture swaps the solid blitter in Zelvo's draw table for
 * RecordSolid, which appends each call to the global list drawn. The tests clear that list, call
 * DrawTiled, and compare the recorded positions with a table, with a per-pixel count of coverage,
 * or with the tiles of another offset. TearDown restores the table and the view size, since Zelvo
 * is shared with other tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include <draw/image.h>
#include <engine/rerev.h>

namespace {

// Equality includes the image pointer, while the order looks only at the position: by row first,
// then by column.
struct Tile {
    int32_t x, y;
    Image* image;
    bool operator==(const Tile& other) const { return x == other.x && y == other.y && image == other.image; }
    bool operator<(const Tile& other) const { return std::tie(y, x) < std::tie(other.y, other.x); }
};

// Global because the draw table takes a plain function, which cannot carry a pointer to the
// fixture.
std::vector<Tile> drawn;

int32_t RecordSolid(int32_t x, int32_t y, Image* image)
{
    drawn.push_back({x, y, image});
    return 1;
}

// Tiling only decides where the tiles go: a recording slot in place of the blitter shows it.
class TiledPositions : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedTable_ = Zelvo.drawTable;
        savedWidth_ = Zelvo.viewWidth;
        savedHeight_ = Zelvo.viewHeight;
        Zelvo.drawTable.drawSolid = RecordSolid;
        Zelvo.viewWidth = 800;
        Zelvo.viewHeight = 500;
        drawn.clear();
        tile_.CreateBlank(100, 100, DRAW_SOLID);
    }
    void TearDown() override
    {
        // Without this, later tests in the same program would record tiles instead of drawing
        // them.
        Zelvo.drawTable = savedTable_;
        Zelvo.viewWidth = savedWidth_;
        Zelvo.viewHeight = savedHeight_;
    }

    DrawTable savedTable_;
    int32_t savedWidth_ = 0, savedHeight_ = 0;
    Image tile_;
};

// For negative values the quotient is one below the truncated one, so an exact multiple leaves the
// whole divisor as remainder: -100 by 100 gives -2 and 100. The identity v = q * n + r still
// holds, as -2 * 100 + 100 = -100. The function handles two divisions per call, and pairing every
// case with every other shows that they do not mix.
TEST(FloorDivMod, NegativeValuesStepOneFurtherAndExactMultiplesKeepTheWholeDivisor)
{
    struct Case {
        int32_t v, n, q, r;
    };
    const Case cases[] = {
        {0, 100, 0, 0},     {99, 100, 0, 99},    {250, 100, 2, 50},  {800, 100, 8, 0},
        {-1, 100, -1, 99},  {-30, 100, -1, 70},  {-100, 100, -2, 100}, {-250, 100, -3, 50},
        {-7, 3, -3, 2},     {7, 3, 2, 1},        {-6, 3, -3, 3},
    };
    for (const Case& a : cases)
        for (const Case& b : cases) {
            // None of the cases expects 12345, so an output left unwritten is noticed.
            int32_t qa = 12345, qb = 12345, ra = 12345, rb = 12345;
            Zelvo.FloorDivMod(a.v, b.v, a.n, b.n, &qa, &qb, &ra, &rb);
            EXPECT_EQ(qa, a.q) << a.v << " / " << a.n;
            EXPECT_EQ(ra, a.r) << a.v << " / " << a.n;
            EXPECT_EQ(qb, b.q) << b.v << " / " << b.n;
            EXPECT_EQ(rb, b.r) << b.v << " / " << b.n;
        }
}

TEST_F(TiledPositions, TilesStartWhereTheOffsetSaysRowByRowLeftToRight)
{
    struct Case {
        // The first tile starts at minus the remainder of FloorDivMod: offset -30 has remainder 70
        // and starts at -70. Offset -100 has remainder 100, starts at -100, and needs a tenth
        // column to reach the same right end, x = 800.
        int32_t offsetX, offsetY, firstX, columns, firstY, rows;
    };
    const Case cases[] = {
        {0, 0, 0, 9, 0, 6},          // the ninth column and the sixth row lie outside the view
        {-30, 0, -70, 9, 0, 6},
        {-100, 0, -100, 10, 0, 6},   // one more column, the first wholly outside
        {250, 0, -50, 9, 0, 6},
        {0, -30, 0, 9, -70, 6},
        {0, -100, 0, 9, -100, 7},
        {-250, 480, -50, 9, -80, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offsetX << ", " << c.offsetY);
        drawn.clear();
        EXPECT_EQ(Zelvo.DrawTiled(c.offsetX, c.offsetY, &tile_), 1);
        std::vector<Tile> expected;
        for (int32_t row = 0; row < c.rows; ++row)
            for (int32_t column = 0; column < c.columns; ++column)
                expected.push_back({c.firstX + column * 100, c.firstY + row * 100, &tile_});
        // Comparing the vectors checks the number of tiles and their drawing order as well as the
        // positions.
        EXPECT_EQ(drawn, expected);
    }
}

// Whatever the offset and tile shape, the tiles cover every view pixel exactly once, and the
// plane's point (offsetX, offsetY) lands on the view's top-left pixel.
TEST_F(TiledPositions, TilesCoverTheViewExactlyOnceForAnyOffset)
{
    Image odd;
    // 64 x 48 does not divide the 800 x 500 view evenly, unlike the 100 x 100 tile.
    odd.CreateBlank(64, 48, DRAW_SOLID);
    for (Image* image : {&tile_, &odd})
        for (int32_t offsetX : {0, 1, -1, 37, -64, -100, -1234, 99999})
            for (int32_t offsetY : {0, 5, -48, -100, 4321, -77777}) {
                SCOPED_TRACE(testing::Message() << image->width << "x" << image->height << " offset " << offsetX << ", " << offsetY);
                drawn.clear();
                Zelvo.DrawTiled(offsetX, offsetY, image);
                // One counter per view pixel. Tiles may stick out of the view, so the loops below
                // cut them to it before counting.
                std::vector<uint8_t> cover(800 * 500, 0);
                for (const Tile& t : drawn)
                    for (int32_t y = std::max(t.y, 0); y < std::min(t.y + image->height, 500); ++y)
                        for (int32_t x = std::max(t.x, 0); x < std::min(t.x + image->width, 800); ++x) ++cover[y * 800 + x];
                int32_t wrong = 0;
                // A count of 0 is a gap and 2 or more is an overlap; both are wrong.
                for (uint8_t count : cover) wrong += count != 1;
                EXPECT_EQ(wrong, 0);
                // Ordinary modulus from 0 to n - 1. For offset -100 and width 100 it gives 0, so
                // the corner tile is sought at x = 0 even though the row begins one tile further
                // left.
                const auto floorMod = [](int32_t v, int32_t n) { return ((v % n) + n) % n; };
                bool cornerTile = false;
                for (const Tile& t : drawn)
                    cornerTile |= t.x == -floorMod(offsetX, image->width) && t.y == -floorMod(offsetY, image->height);
                EXPECT_TRUE(cornerTile);
            }
}

TEST_F(TiledPositions, OffsetsATileApartDrawTheSameVisibleTiles)
{
    // Filters out tiles wholly outside the view, because their number depends on the offset's
    // sign: -100 starts with a hidden column at x = -100, while 200, the same picture, starts at
    // 0.
    auto visible = [&](int32_t offsetX, int32_t offsetY) {
        drawn.clear();
        Zelvo.DrawTiled(offsetX, offsetY, &tile_);
        std::vector<Tile> shown;
        for (const Tile& t : drawn)
            if (t.x + 100 > 0 && t.x < 800 && t.y + 100 > 0 && t.y < 500) shown.push_back(t);
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    for (int32_t offsetX : {0, 37, -30, -100})
        for (int32_t offsetY : {0, -12, 250}) {
            const auto reference = visible(offsetX, offsetY);
            // All three shifts are whole multiples of the 100-pixel tile.
            EXPECT_EQ(visible(offsetX + 300, offsetY - 200), reference) << offsetX << ", " << offsetY;
            EXPECT_EQ(visible(offsetX - 100, offsetY + 100), reference) << offsetX << ", " << offsetY;
            EXPECT_EQ(visible(offsetX - 700, offsetY - 500), reference) << offsetX << ", " << offsetY;
        }
}

// Neither image has a size to divide by, so the slot must receive it exactly once and can deal
// with it itself.
TEST_F(TiledPositions, AMissingOrEmptyImageIsPassedOnOnceInsteadOfDividingByItsSize)
{
    Image never; // as after a tile file that was not found: no size, no pixels
    never.SetPurpose(DRAW_SOLID);
    for (Image* image : {static_cast<Image*>(nullptr), &never}) {
        drawn.clear();
        EXPECT_EQ(Zelvo.DrawTiled(-30, 40, image), 1);
        // Must stop the test on failure, since drawn[0] is read next.
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].image, image);
    }
}

} // namespace
