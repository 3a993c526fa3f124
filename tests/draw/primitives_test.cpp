/*
 * Checks the operations that write straight to the back buffer, along with the view queries and
 * the table of channel sums. A drawing test creates a BackBuffer, which becomes the target of the
 * global Zelvo object, fills it with a known colour, draws, and compares a snapshot. Snapshots
 * include the padding at the end of each row, and guards around the buffer catch writes outside
 * it.
 */
#include <gtest/gtest.h>

#include <zelvo.h>

#include "back_buffer.h"

namespace {

// Every pixel not in the list keeps the background.
void ExpectOnly(BackBuffer& view, uint16_t background, const std::vector<std::tuple<int, int, uint16_t>>& written)
{
    // Rows are laid out by stride, not by visible width, so a write into the padding fails the
    // comparison too.
    std::vector<uint16_t> expected(static_cast<size_t>(view.Stride()) * view.Height(), background);
    for (auto [x, y, v] : written) expected[static_cast<size_t>(y) * view.Stride() + x] = v;
    EXPECT_EQ(view.Snapshot(), expected);
    EXPECT_TRUE(view.GuardsIntact());
}

TEST(FillRect, PacksEightBitIntensitiesAsFiveFiveFiveOnEveryLayout)
{
    for (Layout layout : {Layout::RGB565, Layout::RGB555}) {
        BackBuffer view(8, 6, layout, 10);
        view.Fill(0x1111);
        Zelvo.FillRect(0, 0, 0, 0, 255, 255, 255);
        ExpectOnly(view, 0x1111, {{0, 0, 0x7FFF}});
        view.Fill(0x1111);
        // Both corners are included, so columns 2 to 4 of row 3 are written. Each intensity loses
        // three bits: 8, 16, 24 become 1, 2, 3, packed as (1 << 10) | (2 << 5) | 3 = 0x0443, even
        // when the display is 5-6-5.
        Zelvo.FillRect(2, 3, 4, 3, 8, 16, 24);
        ExpectOnly(view, 0x1111, {{2, 3, 0x0443}, {3, 3, 0x0443}, {4, 3, 0x0443}});
    }
}

TEST(FillRect, EmptyRangeWritesNothing)
{
    BackBuffer view(8, 6, Layout::RGB565);
    view.Fill(0x1111);
    // Here the right edge lies left of the left edge; in the next call the bottom lies above the
    // top.
    Zelvo.FillRect(4, 2, 3, 5, 255, 255, 255);
    Zelvo.FillRect(1, 4, 6, 3, 255, 255, 255);
    ExpectOnly(view, 0x1111, {});
}

TEST(DrawPixel, PacksFiveBitValuesThroughSlotZero)
{
    BackBuffer view(8, 6, Layout::RGB565, 12);
    view.Fill(0x1111);
    // Unlike FillRect, the channels are already five-bit values, so red 31 goes in unchanged as 31
    // << 10 = 0x7C00.
    EXPECT_EQ(Zelvo.DrawPixel(5, 4, 31, 0, 0), 1);
    EXPECT_EQ(Zelvo.DrawPixel(7, 5, 0, 0, 31), 1);
    EXPECT_EQ(Zelvo.DrawPixel(0, 0, 1, 2, 3), 1);
    ExpectOnly(view, 0x1111, {{5, 4, 0x7C00}, {7, 5, 0x001F}, {0, 0, (1 << 10) | (2 << 5) | 3}});

    // The operation calls whatever sits in slot 0.
    static int calls;
    // Being static lets the lambda count without a capture, which it needs to convert to a plain
    // function pointer. The count is reset because it outlives a single run of the test.
    calls = 0;
    Zelvo.drawTable.drawPixel = [](int32_t, int32_t, int32_t, int32_t, int32_t) -> int32_t { return ++calls + 41; };
    // The first call returns 1 + 41, which shows that DrawPixel hands back the slot's own result.
    EXPECT_EQ(Zelvo.DrawPixel(1, 1, 1, 1, 1), 42);
    EXPECT_EQ(calls, 1);
}

TEST(ClearView, ZeroesExactlyTheRowsOfTheView)
{
    {
        BackBuffer view(800, 500, Layout::RGB565);
        view.Fill(0xFFFF);
        Zelvo.ClearView();
        size_t zeroes = 0;
        for (uint16_t p : view.Snapshot()) zeroes += p == 0;
        EXPECT_EQ(zeroes * 2, 800000u);
        EXPECT_TRUE(view.GuardsIntact());
    }
    {
        // A pitch wider than the visible width: the padding of each row is cleared too, and
        // nothing beyond the last row.
        BackBuffer view(30, 7, Layout::RGB555, 33);
        view.Fill(0xFFFF);
        Zelvo.ClearView();
        for (uint16_t p : view.Snapshot()) ASSERT_EQ(p, 0);
        EXPECT_TRUE(view.GuardsIntact());
    }
}

TEST(ViewQueries, ReportTheLayout)
{
    BackBuffer view(20, 10, Layout::RGB565, 24);
    // The width reported is the stride of 24 pixels, not the visible 20, and the pitch is that
    // stride in bytes.
    EXPECT_EQ(Zelvo.GetViewWidth(), 24);
    EXPECT_EQ(Zelvo.GetViewHeight(), 10);
    EXPECT_EQ(Zelvo.GetPitch(), 48);
    EXPECT_EQ(Zelvo.GetBackBuffer(), Zelvo.backBits);
    Zelvo.SetClip(1, 2, 3, 4);
    EXPECT_EQ(Zelvo.clipLeft, 1);
    EXPECT_EQ(Zelvo.clipTop, 2);
    EXPECT_EQ(Zelvo.clipRight, 3);
    EXPECT_EQ(Zelvo.clipBottom, 4);
}

TEST(AlphaTable, HoldsSaturatedSumsOfFiveBitValues)
{
    Zelvo.BuildAlphaTable();
    ASSERT_NE(Zelvo.alphaTable, nullptr);
    // Row i, column j holds i + j, capped at 31: 10 + 21 just reaches the cap, while 31 + 31 = 62
    // is cut to it.
    auto entry = [](int i, int j) { return Zelvo.alphaTable[i * 32 + j]; };
    EXPECT_EQ(entry(0, 0), 0);
    EXPECT_EQ(entry(10, 21), 31);
    EXPECT_EQ(entry(31, 31), 31);
    EXPECT_EQ(entry(15, 15), 30);
    EXPECT_EQ(entry(3, 4), 7);
    // Building again keeps one table (the sanitizer build would see a lost one).
    uint16_t* first = Zelvo.alphaTable;
    Zelvo.BuildAlphaTable();
    EXPECT_EQ(Zelvo.alphaTable, first);
    EXPECT_EQ(entry(15, 15), 30);
}

} // namespace
