/*
 * Draws small images into a plain-memory view through the four blitters (solid, masked, alpha,
 * additive) and compares the resulting pixels, either with a reference drawing made on a copy of
 * the same background or with values worked out by hand. The tests share the global Zelvo and the
 * global pixel-format shifts and masks. Constructing a BackBuffer sets both and opens the clip
 * rectangle to the visible view, so it has to come before Pack, SetClip or a draw. The last two
 * tests feed images the blitters cannot use and tell a reported refusal from a silent no-op by
 * return value, status and recorded message boxes.
 */
#include <gtest/gtest.h>

#include <climits>

#include <zelvo.h>
#include <platform/testing/testing.h>

#include "back_buffer.h"
#include "sprites.h"

namespace {

const int32_t PURPOSES[] = {DRAW_SOLID, DRAW_MASKED, DRAW_ALPHA, DRAW_ADDITIVE};

// Uses the shifts of the current pixel format, so the same arguments give different values before
// and after a new BackBuffer. Channels are not masked: green may reach 63 in RGB565 but only 31 in
// RGB555, where a larger value would spill into red.
uint16_t Pack(int r, int g, int b)
{
    return static_cast<uint16_t>((r << redShift) | (g << greenShift) | (b << blueShift));
}

// Placements of a w-wide image along one axis of the clip range [low, high]: wholly before it,
// touching it by one pixel, cut, inside, cut at the far end, touching it at the far end, and
// wholly after it.
std::vector<int> Placements(int low, int high, int w)
{
    // With low 10, high 33 and w 7, x = 3 covers columns 3 to 9 and misses, x = 4 touches column
    // 10, x = 27 is the last uncut place, x = 33 touches the last column and 34 misses. At INT_MAX
    // the image's right edge no longer fits in 32 bits.
    return {low - w - 3, low - w, low - w + 1, low - 4, low, (low + high) / 2, high - w + 1, high - 2, high, high + 1,
            INT_MIN, INT_MAX};
}

TEST(Clipping, EveryEdgeAndCornerMatchesTheReferenceAndNothingOutsideChanges)
{
    std::mt19937 random(7);
    for (Layout layout : {Layout::RGB565, Layout::RGB555})
        for (int32_t purpose : PURPOSES) {
            BackBuffer view(48, 40, layout, 52);
            // Must follow the constructor, which sets the clip rectangle to the whole visible
            // view.
            Zelvo.SetClip(10, 8, 33, 27);
            Image image;
            RandomSprite(image, 7, 5, purpose, random);
            std::vector<uint16_t> background(static_cast<size_t>(view.Stride()) * view.Height());
            for (int x : Placements(10, 33, 7))
                for (int y : Placements(8, 27, 5)) {
                    RandomFill(background, random);
                    view.Load(background);
                    std::vector<uint16_t> expected = background;
                    // Computed on a copy under the same clip rectangle, so the view itself still
                    // holds the plain background when the blitter runs.
                    ReferenceDraw(purpose, expected, view.Stride(), x, y, image);
                    ASSERT_EQ(Draw(purpose, x, y, &image), 1);
                    const std::vector<uint16_t> drawn = view.Snapshot();
                    for (int py = 0; py < view.Height(); ++py)
                        for (int px = 0; px < view.Stride(); ++px) {
                            const size_t i = static_cast<size_t>(py) * view.Stride() + px;
                            ASSERT_EQ(drawn[i], expected[i]) << "purpose " << purpose << " image at " << x << "," << y
                                                             << " pixel " << px << "," << py;
                            // Compared with the background directly, so a mistake shared by the
                            // reference and the blitter still shows here. px runs to the stride,
                            // which takes in padding columns 48 to 51.
                            if (px < 10 || px > 33 || py < 8 || py > 27) {
                                ASSERT_EQ(drawn[i], background[i]);
                            }
                        }
                    ASSERT_TRUE(view.GuardsIntact());
                }
        }
}

TEST(Clipping, ImageCutOnTheLeftShowsItsRightColumns)
{
    BackBuffer view(64, 32, Layout::RGB565);
    Zelvo.SetClip(20, 5, 50, 25);
    Image image;
    image.CreateBlank(10, 3, DRAW_SOLID);
    int32_t start, skip, w, h;
    ASSERT_TRUE(Zelvo.ClipImage(16, 10, &image, &start, &skip, &w, &h));
    // The image spans columns 16 to 25 and the clip starts at 20, so 4 source pixels are skipped
    // and 6 remain. The start is an offset in pixels, not bytes: 10 * 64 + 20 = 660.
    EXPECT_EQ(start, 10 * 64 + 20);
    EXPECT_EQ(skip, 4);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 3);
    // Nothing cut: the image's own position.
    ASSERT_TRUE(Zelvo.ClipImage(30, 12, &image, &start, &skip, &w, &h));
    EXPECT_EQ(start, 12 * 64 + 30);
    EXPECT_EQ(skip, 0);
    // Over the bottom-right corner: cut at the inclusive bounds, first row above the clip.
    ASSERT_TRUE(Zelvo.ClipImage(45, 24, &image, &start, &skip, &w, &h));
    // Columns 45 to 54 stop at 50, leaving 6; rows 24 to 26 stop at 25, leaving 2.
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 2);
    ASSERT_TRUE(Zelvo.ClipImage(45, 3, &image, &start, &skip, &w, &h));
    // Rows 3 and 4 lie above the clip, so the skip is two whole source rows of 10 pixels and only
    // row 5 is left.
    EXPECT_EQ(skip, 2 * 10);
    EXPECT_EQ(start, 5 * 64 + 45);
    EXPECT_EQ(h, 1);
    EXPECT_FALSE(Zelvo.ClipImage(10, 10, &image, &start, &skip, &w, &h)) << "right edge at column 19";
    // Row 26 is the first below the inclusive bottom bound 25.
    EXPECT_FALSE(Zelvo.ClipImage(30, 26, &image, &start, &skip, &w, &h));
}

TEST(AlphaBlend, WeighsDestinationByStoredAlphaPlusPremultipliedSource)
{
    BackBuffer view(4, 1, Layout::RGB565);
    Image image;
    image.CreateBlank(3, 1, DRAW_ALPHA);
    image.Pixels16()[0] = Pack(15, 31, 15);
    image.alpha[0] = 127;
    image.Pixels16()[1] = 0x1234;
    image.alpha[1] = 0; // opaque: the source exactly
    image.Pixels16()[2] = 0x4321;
    image.alpha[2] = 255; // transparent: the destination stays
    view.Fill(0xFFFF);
    ASSERT_EQ(Zelvo.DrawAlpha(0, 0, &image), 1);
    // The source is added unscaled. Red and blue: 31 weighted by 127 gives 15, plus 15 is 30;
    // green: 63 gives 31, plus 31 is 62. Packed as 30, 62, 30 that is 0xF7DE.
    EXPECT_EQ(view.At(0, 0), 0xF7DE);
    EXPECT_EQ(view.At(1, 0), 0x1234);
    EXPECT_EQ(view.At(2, 0), 0xFFFF);
    EXPECT_EQ(view.At(3, 0), 0xFFFF);
}

TEST(AdditiveBlend, ClampsEachChannelToItsMask)
{
    for (Layout layout : {Layout::RGB565, Layout::RGB555}) {
        BackBuffer view(3, 1, layout);
        // Green needs 40 to overflow six bits (40 + 40 > 63), but 40 would not fit the five bits
        // of RGB555, where 20 + 20 already passes 31.
        const bool wide = layout == Layout::RGB565;
        Image image;
        image.CreateBlank(3, 1, DRAW_ADDITIVE);
        image.Pixels16()[0] = Pack(20, wide ? 40 : 20, 20);
        image.Pixels16()[1] = Pack(1, 2, 3);
        image.Pixels16()[2] = Pack(31, 0, 0);
        view.At(0, 0) = Pack(20, wide ? 40 : 20, 20);
        view.At(1, 0) = Pack(4, 5, 6);
        view.At(2, 0) = Pack(1, 9, 9);
        ASSERT_EQ(Zelvo.DrawAdditive(0, 0, &image), 1);
        EXPECT_EQ(view.At(0, 0), static_cast<uint16_t>(redMask | greenMask | blueMask));
        EXPECT_EQ(view.At(1, 0), Pack(5, 7, 9));
        // Red 31 + 1 stops at 31 while green and blue stay 9: a full channel must not disturb its
        // neighbours.
        EXPECT_EQ(view.At(2, 0), Pack(31, 9, 9));
    }
}

TEST(AdditiveBlend, SkipsTransparentPixelsAndLightsEveryDestinationValue)
{
    // Transparency is the stored alpha 255 (or colour 0), as for the alpha blend; a destination
    // pixel of value 255 is lit like any other.
    BackBuffer view(4, 1, Layout::RGB555);
    Image image;
    image.CreateBlank(4, 1, DRAW_ADDITIVE);
    image.Pixels16()[0] = Pack(1, 1, 1);
    image.alpha[0] = 0;
    image.Pixels16()[1] = Pack(1, 1, 1);
    image.alpha[1] = 255;
    image.Pixels16()[2] = 0;
    image.alpha[2] = 0;
    image.Pixels16()[3] = Pack(0, 0, 1);
    // One below the transparent value, and the colour is still added whole: blue 0 + 1 gives 1.
    image.alpha[3] = 254;
    view.At(0, 0) = 255;
    // This is Pack(1, 1, 1) in RGB555; had the source been added, it would read 0x0842.
    view.At(1, 0) = 0x0421;
    view.At(2, 0) = 0x8000; // a bit outside every mask survives a colour-0 pixel
    view.At(3, 0) = 0;
    ASSERT_EQ(Zelvo.DrawAdditive(0, 0, &image), 1);
    EXPECT_EQ(view.At(0, 0), Pack(1, 8, 31)); // 255 is (0, 7, 31): blue stays clamped
    EXPECT_EQ(view.At(1, 0), 0x0421);
    EXPECT_EQ(view.At(2, 0), 0x8000);
    EXPECT_EQ(view.At(3, 0), 1);
}

TEST(MaskedBlit, NeverWritesColourZeroAndWritesEveryOtherValueUnchanged)
{
    BackBuffer view(256, 256, Layout::RGB565);
    Image image;
    image.CreateBlank(256, 256, DRAW_MASKED);
    for (int i = 0; i < 65536; ++i) image.Pixels16()[i] = static_cast<uint16_t>((i * 40503) & 0xFFFF);
    view.Fill(0xBEEF);
    ASSERT_EQ(Zelvo.DrawMasked(0, 0, &image), 1);
    for (int i = 0; i < 65536; ++i) {
        const uint16_t s = image.Pixels16()[i];
        // View and image are both 256 pixels wide with no padding, so one index names the same
        // pixel in both.
        ASSERT_EQ(view.View()[i], s == 0 ? 0xBEEF : s) << i;
    }
}

TEST(SolidBlit, CopiesRowsExactly)
{
    std::mt19937 random(3);
    BackBuffer view(40, 30, Layout::RGB565, 44);
    Image image;
    RandomSprite(image, 33, 17, DRAW_SOLID, random);
    ASSERT_EQ(Zelvo.DrawSolid(3, 9, &image), 1);
    // Source rows are packed 33 pixels apart while view rows are 44 apart, so a copy that mixed up
    // the two would drift from the second row on.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x) ASSERT_EQ(view.At(3 + x, 9 + y), image.Pixels16()[y * 33 + x]);
}

TEST(ImageUse, WrongPurposeOrNoImageIsReportedEveryTimeAndDrawsNothing)
{
    zelvo::testing::ResetDesktop();
    const int32_t previousStatus = Zelvo.status;
    BackBuffer view(16, 16, Layout::RGB565);
    view.Fill(0x5555);
    size_t reports = 0;
    for (int32_t slotPurpose : PURPOSES)
        for (int32_t imagePurpose : {0, 1, 2, 3, 4, 5, -1}) {
            if (imagePurpose == slotPurpose) continue;
            Image image;
            image.CreateBlank(4, 4, DRAW_ALPHA);
            image.Fill(31, 63, 31);
            image.TagPurpose(imagePurpose);
            for (Image* given : {&image, static_cast<Image*>(nullptr)}) {
                // Cleared before each draw, so that a failure left by the previous one cannot
                // satisfy the check below.
                Zelvo.status = INIT_OK;
                EXPECT_EQ(Draw(slotPurpose, 2, 2, given), 0);
                EXPECT_EQ(Zelvo.status, IMAGEUSE_FAILED);
                ++reports;
                // The boxes accumulate through all the loops, so the running count demands exactly
                // one new box per refused draw, repeats included.
                ASSERT_EQ(zelvo::testing::MessageBoxes().size(), reports) << "slot " << slotPurpose << " image " << imagePurpose;
                EXPECT_NE(zelvo::testing::MessageBoxes().back().text.find("Error: IMAGEUSE_FAILED (Image used incorrectly)"),
                          std::string::npos);
            }
        }
    for (uint16_t p : view.Snapshot()) ASSERT_EQ(p, 0x5555);
    // Zelvo outlives the test, so the status it had on entry is put back.
    Zelvo.status = previousStatus;
    zelvo::testing::ResetDesktop();
}

TEST(ImageUse, MissingArraysDrawNothingWithoutAReport)
{
    zelvo::testing::ResetDesktop();
    BackBuffer view(8, 8, Layout::RGB565);
    view.Fill(0x5555);
    for (int32_t purpose : {DRAW_ALPHA, DRAW_ADDITIVE}) {
        Image image;
        image.CreateBlank(4, 4, purpose);
        image.Fill(31, 63, 31);
        free(image.alpha);
        // The draw has to meet a null array, not a dangling pointer.
        image.alpha = nullptr;
        // The purpose matches, so the answer is 1, unlike the 0 given for a wrong purpose.
        EXPECT_EQ(Draw(purpose, 0, 0, &image), 1);
    }
    for (int32_t purpose : PURPOSES) {
        Image empty;
        // Tagged without CreateBlank, so the purpose fits but no pixels were set up.
        empty.TagPurpose(purpose);
        EXPECT_EQ(Draw(purpose, 0, 0, &empty), 1);
    }
    for (uint16_t p : view.Snapshot()) ASSERT_EQ(p, 0x5555);
    EXPECT_TRUE(zelvo::testing::MessageBoxes().empty());
}

} // namespace
