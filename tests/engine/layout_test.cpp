// The frame-buffer layout and pixel format derived from a back surface's description.
#include <gtest/gtest.h>

#include <zelvo.h>

namespace {

// Zelvo and the mask, shift and width variables are globals that keep their values from test to
// test, so each test calls SetLayout or sets a field itself before it checks one.
class Layout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clip edges are inclusive: 0 to 799 and 0 to 499 cover 800 by 500 pixels. They are
        // set before the layout so that a test can tell whether SetLayout moved them.
        Zelvo.clipLeft = 0;
        Zelvo.clipTop = 0;
        Zelvo.clipRight = 799;
        Zelvo.clipBottom = 499;
    }
};

TEST_F(Layout, ChannelShiftsAndWidthsFollowTheMasks)
{
    struct Case {
        int32_t r, g, b;
        int32_t shifts[3], widths[3];
    };
    // A shift is the position of the mask's lowest set bit and a width is the number of its set
    // bits. For 0x07E0 the lowest set bit is bit 5 and six bits are set, which gives 5 and 6.
    const Case cases[] = {
        {0xF800, 0x07E0, 0x001F, {11, 5, 0}, {5, 6, 5}},
        {0x7C00, 0x03E0, 0x001F, {10, 5, 0}, {5, 5, 5}},
        {0x001F, 0x07E0, 0xF800, {0, 5, 11}, {5, 6, 5}}, // blue on top
    };
    for (const Case& c : cases) {
        Zelvo.SetLayout(1600, 500, c.r, c.g, c.b);
        EXPECT_EQ(redMask, c.r);
        EXPECT_EQ(greenMask, c.g);
        EXPECT_EQ(blueMask, c.b);
        EXPECT_EQ(redShift, c.shifts[0]);
        EXPECT_EQ(greenShift, c.shifts[1]);
        EXPECT_EQ(blueShift, c.shifts[2]);
        EXPECT_EQ(redBits, c.widths[0]);
        EXPECT_EQ(greenBits, c.widths[1]);
        EXPECT_EQ(blueBits, c.widths[2]);
    }
}

TEST_F(Layout, ZeroMaskEndsWithZeroInsteadOfLoopingForever)
{
    // Zero has no set bit at which a search could stop, so both functions need an answer of their
    // own for it.
    EXPECT_EQ(Zelvo.MaskShift(0), 0);
    EXPECT_EQ(Zelvo.MaskWidth(0), 0);
    // The top bit of a signed mask is found by the arithmetic shift too.
    EXPECT_EQ(Zelvo.MaskShift(static_cast<int32_t>(0x80000000u)), 31);
}

TEST_F(Layout, RowTableCoversRowsZeroToTheViewHeight)
{
    // Row offsets here are multiples of 1600 from 0 up, so -7 cannot come from the fill. If it
    // survives, the fill stopped at index 500.
    Zelvo.rowOffset[501] = -7;
    Zelvo.SetLayout(1600, 500, 0xF800, 0x07E0, 0x001F);
    // The width comes from the pitch: 1600 bytes at 2 bytes a pixel are 800 pixels.
    EXPECT_EQ(Zelvo.viewWidth, 800);
    EXPECT_EQ(Zelvo.viewHeight, 500);
    EXPECT_EQ(Zelvo.pitchBytes, 1600);
    EXPECT_EQ(Zelvo.rowOffset[0], 0);
    EXPECT_EQ(Zelvo.rowOffset[499], 798400);
    // The table holds one entry more than there are rows. The last is the offset just past the
    // final row, 500 * 1600, the same number as bufferBytes.
    EXPECT_EQ(Zelvo.rowOffset[500], 800000);
    EXPECT_EQ(Zelvo.rowOffset[501], -7); // nothing beyond
    EXPECT_EQ(Zelvo.bufferBytes, 800000);
}

TEST_F(Layout, PaddedPitchBecomesTheRowStrideAndLeavesTheClipAlone)
{
    Zelvo.SetLayout(1664, 500, 0xF800, 0x07E0, 0x001F);
    // Padding counts as width: 1664 / 2 is 832, which is 32 pixels more than the clip lets
    // through.
    EXPECT_EQ(Zelvo.viewWidth, 832);
    EXPECT_EQ(Zelvo.rowOffset[1], 1664);
    EXPECT_EQ(Zelvo.bufferBytes, 832 * 500 * 2);
    EXPECT_EQ(Zelvo.clipRight, 799);
    EXPECT_EQ(Zelvo.clipBottom, 499);
}

TEST_F(Layout, ViewsAsTallAsTodaysDesktopsFillTheirRows)
{
    // 1080 and 2160 rows (the common desktops) and the tallest view, which fills the whole table.
    for (int32_t height : {1080, 1440, 2160, TALLEST_VIEW}) {
        SCOPED_TRACE(height);
        Zelvo.SetLayout(3840, height, 0xF800, 0x07E0, 0x001F);
        EXPECT_EQ(Zelvo.viewHeight, height);
        EXPECT_EQ(Zelvo.rowOffset[height - 1], (height - 1) * 3840);
        EXPECT_EQ(Zelvo.rowOffset[height], height * 3840);
        EXPECT_EQ(Zelvo.bufferBytes, 1920 * height * 2);
    }
    EXPECT_GE(TALLEST_VIEW, 2160);
    // The extra entry keeps rowOffset[viewHeight] inside the table even for the tallest view.
    EXPECT_EQ(ROW_TABLE_SIZE, TALLEST_VIEW + 1);
}

TEST_F(Layout, TallerSurfaceNeverWritesPastTheRowTable)
{
    // The field after the table is viewHeight: a write past the end would land there.
    for (int32_t height : {TALLEST_VIEW + 1, 5000, 16384}) {
        SCOPED_TRACE(height);
        Zelvo.SetLayout(2560, height, 0xF800, 0x07E0, 0x001F);
        // A surface that is too tall is cut down to TALLEST_VIEW, not refused, and bufferBytes
        // follows the reduced height: 2560 / 2 pixels by TALLEST_VIEW rows by 2 bytes.
        EXPECT_EQ(Zelvo.viewHeight, TALLEST_VIEW);
        EXPECT_EQ(Zelvo.rowOffset[ROW_TABLE_SIZE - 1], (ROW_TABLE_SIZE - 1) * 2560);
        EXPECT_EQ(Zelvo.bufferBytes, 1280 * TALLEST_VIEW * 2);
    }
}

TEST_F(Layout, DrawingSlotsAreInstalled)
{
    // Emptied first, so that pointers installed by an earlier SetLayout cannot satisfy the checks.
    Zelvo.drawTable = DrawTable{};
    Zelvo.SetLayout(1600, 500, 0xF800, 0x07E0, 0x001F);
    EXPECT_EQ(Zelvo.drawTable.drawPixel, &slot::DrawPixel);
    EXPECT_EQ(Zelvo.drawTable.drawSolid, &slot::DrawSolid);
    EXPECT_EQ(Zelvo.drawTable.drawMasked, &slot::DrawMasked);
    EXPECT_EQ(Zelvo.drawTable.drawAlpha, &slot::DrawAlpha);
    EXPECT_EQ(Zelvo.drawTable.drawAdditive, &slot::DrawAdditive);
}

} // namespace
