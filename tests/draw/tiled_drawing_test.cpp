#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <draw/image.h>
#include <engine/rerev.h>
#include <platform/testing/testing.h>

#include "support/scratch_folder.h"

namespace {

// Tiles drawn for real: the solid blitter into a memory back buffer whose rows are wider than
// the view (stride 832, view and clip 800 x 500), as a surface's pitch may be.
class TiledDrawing : public ::testing::Test {
protected:
    // Each row ends in 832 - 800 = 32 spare pixels outside the clip, where a spill becomes
    // visible.
    static constexpr int32_t STRIDE = 832, WIDTH = 800, HEIGHT = 500;
    // Lies outside the tile's values, which run from 1 to 64 * 48 = 3072.
    static constexpr uint16_t UNTOUCHED = 0xDEAD;

    void SetUp() override
    {
        zelvo::testing::ResetDesktop();
        debugLog.OpenLog((folder_.path() + "/debug.txt").c_str());
        savedTable_ = Zelvo.drawTable;
        savedBits_ = Zelvo.backBits;
        // TearDown restores these by index, so the order here and there must stay the same.
        saved_ = {Zelvo.viewWidth, Zelvo.viewHeight, Zelvo.pitchBytes, Zelvo.clipLeft,
                  Zelvo.clipTop,   Zelvo.clipRight,  Zelvo.clipBottom, Zelvo.status};
        buffer_.assign(static_cast<size_t>(STRIDE) * HEIGHT, UNTOUCHED);
        Zelvo.backBits = reinterpret_cast<uint8_t*>(buffer_.data());
        // Tiling thus works with a width of 832, and the clip set below has to keep the tiles out
        // of columns 800 to 831.
        Zelvo.viewWidth = STRIDE;
        Zelvo.viewHeight = HEIGHT;
        // The pitch counts bytes and a pixel takes two: 832 * 2 = 1664.
        Zelvo.pitchBytes = STRIDE * 2;
        // The clip edges are inclusive, hence the - 1.
        Zelvo.SetClip(0, 0, WIDTH - 1, HEIGHT - 1);
        Zelvo.drawTable.drawSolid = slot::DrawSolid;
        // Every tile pixel its own value, never UNTOUCHED.
        tile_.CreateBlank(64, 48, DRAW_SOLID);
        for (int32_t i = 0; i < 64 * 48; ++i) tile_.Pixels16()[i] = static_cast<uint16_t>(i + 1);
    }
    void TearDown() override
    {
        Zelvo.drawTable = savedTable_;
        // buffer_ dies with the fixture, so Zelvo must let go of it here or be left with a
        // dangling pointer.
        Zelvo.backBits = savedBits_;
        Zelvo.viewWidth = saved_[0], Zelvo.viewHeight = saved_[1], Zelvo.pitchBytes = saved_[2];
        Zelvo.SetClip(saved_[3], saved_[4], saved_[5], saved_[6]);
        Zelvo.status = saved_[7];
        debugLog.CloseLog();
    }
    uint16_t At(int32_t x, int32_t y) const { return buffer_[static_cast<size_t>(y) * STRIDE + x]; }

    ScratchFolder folder_;
    DrawTable savedTable_;
    uint8_t* savedBits_ = nullptr;
    std::vector<int32_t> saved_;
    std::vector<uint16_t> buffer_;
    Image tile_;
};

TEST_F(TiledDrawing, EveryViewPixelShowsThePlanePointOfTheOffsetAndNothingPastTheClipIsWritten)
{
    // In C++ the remainder takes the sign of the dividend: -30 % 64 is -30, and adding 64 and
    // reducing again gives column 34.
    const auto floorMod = [](int32_t v, int32_t n) { return ((v % n) + n) % n; };
    // Covers no offset, mixed signs, exact negative multiples of the tile size, and distances of
    // many tiles.
    for (auto offset : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {-30, 17}, {-128, -96}, {250, -1000}, {64 * 7 + 5, 48}}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset.first << ", " << offset.second);
        buffer_.assign(buffer_.size(), UNTOUCHED);
        EXPECT_EQ(Zelvo.DrawTiled(offset.first, offset.second, &tile_), 1);
        int32_t wrong = 0, spilled = 0;
        for (int32_t y = 0; y < HEIGHT; ++y) {
            for (int32_t x = 0; x < WIDTH; ++x) {
                const int32_t column = floorMod(x + offset.first, 64), row = floorMod(y + offset.second, 48);
                wrong += At(x, y) != tile_.Pixels16()[row * 64 + column];
            }
            for (int32_t x = WIDTH; x < STRIDE; ++x) spilled += At(x, y) != UNTOUCHED;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(spilled, 0);
    }
}

// The plane repeats every 64 x 48 pixels, so shifts by whole tiles must not change a pixel; the
// last one is 10 tiles each way.
TEST_F(TiledDrawing, OffsetsATileApartDrawTheSamePicture)
{
    Zelvo.DrawTiled(-30, 17, &tile_);
    const std::vector<uint16_t> reference = buffer_;
    for (auto offset : std::vector<std::pair<int32_t, int32_t>>{{-30 + 64, 17}, {-30 - 64 * 3, 17 + 48 * 2}, {-30 + 640, 17 - 480}}) {
        buffer_.assign(buffer_.size(), UNTOUCHED);
        Zelvo.DrawTiled(offset.first, offset.second, &tile_);
        EXPECT_TRUE(buffer_ == reference) << "offset " << offset.first << ", " << offset.second;
    }
}

// The engine's own solid slot draws the tiles' picture a row at a time; a slot that only passes
// each tile on to the blitter gets the tiles one by one. Both must give the same pixels, for
// tiles from one pixel to larger than the view, at offsets of every sign (exact multiples and
// the ends of the 32-bit range among them), under clip rectangles inside and beyond the view.
int32_t TileByTile(int32_t x, int32_t y, Image* image)
{
    return slot::DrawSolid(x, y, image);
}

TEST_F(TiledDrawing, RowByRowGivesThePixelsOfTheTilesOneByOne)
{
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {3, 7}, {32, 32}, {64, 48}, {33, 1}, {1, 40}, {900, 600}};
    const std::pair<int32_t, int32_t> offsets[] = {{0, 0}, {-30, 17}, {-64, -96}, {250, -1000}, {5, 3},
                                                   {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, {-1, -1}};
    const int32_t clips[][4] = {{0, 0, WIDTH - 1, HEIGHT - 1}, {13, 7, 500, 301}, {-40, -40, 5000, 5000},
                                {100, 100, 100, 400}, {300, 200, 299, 250}};
    uint32_t seed = 1;
    for (const auto& size : sizes) {
        Image tile;
        tile.CreateBlank(size.first, size.second, DRAW_SOLID);
        for (int32_t i = 0; i < size.first * size.second; ++i)
            tile.Pixels16()[i] = static_cast<uint16_t>((seed = seed * 1103515245 + 12345) >> 16);
        for (const auto& offset : offsets)
            for (const auto& clip : clips) {
                Zelvo.SetClip(clip[0], clip[1], clip[2], clip[3]);
                buffer_.assign(buffer_.size(), UNTOUCHED);
                Zelvo.drawTable.drawSolid = TileByTile;
                EXPECT_EQ(Zelvo.DrawTiled(offset.first, offset.second, &tile), 1);
                const std::vector<uint16_t> reference = buffer_;
                buffer_.assign(buffer_.size(), UNTOUCHED);
                Zelvo.drawTable.drawSolid = slot::DrawSolid;
                EXPECT_EQ(Zelvo.DrawTiled(offset.first, offset.second, &tile), 1);
                ASSERT_TRUE(buffer_ == reference) << "tile " << size.first << "x" << size.second << ", offset "
                                                  << offset.first << ", " << offset.second << ", clip " << clip[0]
                                                  << "," << clip[1] << " to " << clip[2] << "," << clip[3];
            }
    }
}

// 800 x 500 with 100 x 100 tiles at offset 0 is 9 columns by 6 rows: 54 refused draws, each
// with its own report, and still a result of 1.
TEST_F(TiledDrawing, AWrongPurposeIsReportedOncePerTileAndDrawsNothing)
{
    Zelvo.viewWidth = WIDTH;
    Image masked;
    masked.CreateBlank(100, 100, DRAW_MASKED);
    EXPECT_EQ(Zelvo.DrawTiled(0, 0, &masked), 1);
    EXPECT_EQ(Zelvo.status, IMAGEUSE_FAILED);
    // The ninth column starts at x = 800, outside the view, yet its tiles are drawn and reported
    // too.
    EXPECT_EQ(zelvo::testing::MessageBoxes().size(), 54u);
    std::string expectedLog;
    for (int i = 0; i < 54; ++i) expectedLog += "Zelvo Error: IMAGEUSE_FAILED (Image used incorrectly)\n  ";
    EXPECT_EQ(folder_.Read("debug.txt"), expectedLog);
    for (uint16_t v : buffer_) ASSERT_EQ(v, UNTOUCHED);

    // No image at all has no tile size: one report, not one per tile, and no division by zero.
    EXPECT_EQ(Zelvo.DrawTiled(0, 0, nullptr), 1);
    // Boxes add up over the test, so 55 is the 54 from before plus one.
    EXPECT_EQ(zelvo::testing::MessageBoxes().size(), 55u);
}

} // namespace
