// Sprite sheets: Image::Cut takes a rectangle of a true-colour picture (clipped to it, or
// refused when nothing of it is inside), Image::Flip mirrors one, both before SetPurpose.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <cstdlib>
#include <vector>

#include "back_buffer.h"

namespace {

// A 6 x 4 true-colour sheet with alpha: pixel (x, y) is red x*10, green y*10, blue x+y*6,
// alpha 200+x+y*6, so every pixel and its place can be told apart.
void MakeSheet(Image& sheet)
{
    // Colour is three bytes per pixel in tightly packed rows, with alpha in a separate plane of
    // one byte per pixel. Pixel (2, 1) is index 8, so its colour starts at byte 24 and holds 20,
    // 10, 8, with alpha 208. The largest value, alpha 223 at (5, 3), still fits a byte.
    sheet.Create(6, 4, IMG_32BIT | IMG_ALPHA);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            uint8_t* p = sheet.pixels + 3 * (y * 6 + x);
            p[0] = static_cast<uint8_t>(x * 10);
            p[1] = static_cast<uint8_t>(y * 10);
            p[2] = static_cast<uint8_t>(x + y * 6);
            sheet.alpha[y * 6 + x] = static_cast<uint8_t>(200 + x + y * 6);
        }
}

// Whether `image` holds exactly the sheet's pixels from (left, top), width x height of them.
::testing::AssertionResult HoldsSheet(const Image& image, int left, int top, int width, int height)
{
    // The size is settled first because the loop uses width as the row stride; with another size
    // it would compare the wrong pixels or read outside the arrays.
    if (image.width != width || image.height != height)
        return ::testing::AssertionFailure() << "size " << image.width << "x" << image.height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Image coordinates start at 0, sheet coordinates at (left, top). The alpha plane is
            // read unconditionally, so the image passed in must have one.
            const int sx = left + x, sy = top + y;
            const uint8_t* p = image.pixels + 3 * (y * width + x);
            if (p[0] != sx * 10 || p[1] != sy * 10 || p[2] != sx + sy * 6 || image.alpha[y * width + x] != 200 + sx + sy * 6)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

// One request to Cut and its expected outcome. When cut is false the last four fields are zero and
// are not looked at.
struct CutCase {
    const char* what;
    int x, y, width, height;
    bool cut;
    int left, top, resultWidth, resultHeight; // the part of the sheet the cut holds
};

TEST(ImageCut, RectanglesInsideAtAndAcrossTheEdgesAreClippedToTheSheet)
{
    // Clipping works on both corners: x -2 with width 4 covers columns -2 to 1, of which 0 and 1
    // remain, so the result is 2 wide from column 0. In the overflow row, 2147483600 + 2147483647
    // wraps to -49 in 32 bits, so the right edge needs a wider type. In the last row the right
    // edge is exactly 0, which leaves nothing inside.
    const CutCase cases[] = {
        {"inside", 1, 1, 3, 2, true, 1, 1, 3, 2},
        {"the whole sheet", 0, 0, 6, 4, true, 0, 0, 6, 4},
        {"at the right and bottom edges", 4, 2, 2, 2, true, 4, 2, 2, 2},
        {"one pixel, the last", 5, 3, 1, 1, true, 5, 3, 1, 1},
        {"across the right edge", 4, 0, 5, 2, true, 4, 0, 2, 2},
        {"across the bottom edge", 0, 3, 2, 9, true, 0, 3, 2, 1},
        {"across the left and top edges", -2, -1, 4, 3, true, 0, 0, 2, 2},
        {"over the whole sheet", -5, -5, 100, 100, true, 0, 0, 6, 4},
        {"just beyond the right edge", 6, 0, 2, 2, false, 0, 0, 0, 0},
        {"just beyond the bottom edge", 0, 4, 2, 2, false, 0, 0, 0, 0},
        {"ending at the left edge", -3, 0, 3, 2, false, 0, 0, 0, 0},
        {"ending at the top edge", 0, -2, 3, 2, false, 0, 0, 0, 0},
        {"no width", 1, 1, 0, 2, false, 0, 0, 0, 0},
        {"negative height", 1, 1, 2, -1, false, 0, 0, 0, 0},
        {"corners past 32 bits", 2147483600, 1, 2147483647, 2, false, 0, 0, 0, 0},
        {"a size past 32 bits from the left", -2147483647, 0, 2147483647, 3, false, 0, 0, 0, 0},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        Image sheet, frame;
        MakeSheet(sheet);
        // The old image has no alpha flag and a marked first byte, so a successful cut must
        // replace its format while a refused one must leave the 77 in place.
        frame.Create(2, 2, IMG_32BIT); // what it held before
        frame.pixels[0] = 77;
        EXPECT_EQ(frame.Cut(&sheet, c.x, c.y, c.width, c.height), c.cut);
        if (c.cut) {
            EXPECT_TRUE(HoldsSheet(frame, c.left, c.top, c.resultWidth, c.resultHeight));
            EXPECT_EQ(frame.format, IMG_32BIT | IMG_ALPHA);
            // The cut is still true colour and waits for SetPurpose, which clears this flag.
            EXPECT_EQ(frame.purposePending, 1);
        } else {
            EXPECT_EQ(frame.width, 2) << "a refused cut leaves the image as it was";
            EXPECT_EQ(frame.pixels[0], 77);
        }
        // Checked after refused cuts as well as successful ones.
        EXPECT_TRUE(HoldsSheet(sheet, 0, 0, 6, 4)) << "the sheet is never changed";
    }
}

TEST(ImageCut, ACutIsPreparedForItsPurposeLikeAnyLoadedPicture)
{
    // The layout has to be set before SetPurpose, which packs the colours to it.
    SetPixelFormat(Layout::RGB565);
    Image sheet, frame, whole;
    MakeSheet(sheet);
    ASSERT_TRUE(frame.Cut(&sheet, 2, 1, 3, 2));
    frame.SetPurpose(DRAW_ALPHA);
    MakeSheet(whole);
    whole.SetPurpose(DRAW_ALPHA);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Cutting and then preparing must equal preparing the whole sheet and reading the same
            // place: frame pixel (0, 0) is sheet pixel (2, 1), index 8 of the whole.
            EXPECT_EQ(frame.Pixels16()[y * 3 + x], whole.Pixels16()[(y + 1) * 6 + x + 2]);
            EXPECT_EQ(frame.alpha[y * 3 + x], whole.alpha[(y + 1) * 6 + x + 2]);
        }
    // A prepared picture is no sheet to cut from: its pixels are no longer true colour.
    Image again;
    EXPECT_FALSE(again.Cut(&whole, 0, 0, 2, 2));
    // The refused cut above left this image empty, so here it is both an empty source and its own
    // destination.
    EXPECT_FALSE(again.Cut(&again, 0, 0, 1, 1)) << "an empty image";
    EXPECT_FALSE(again.Cut(nullptr, 0, 0, 1, 1));
}

TEST(ImageCut, CuttingAnImageFromItselfKeepsTheRectangle)
{
    Image sheet;
    MakeSheet(sheet);
    // Source and destination share their arrays, so the rectangle must be copied out before the
    // old arrays are replaced. Height 5 from row 2 is also clipped to the two rows left.
    ASSERT_TRUE(sheet.Cut(&sheet, 1, 2, 4, 5));
    EXPECT_TRUE(HoldsSheet(sheet, 1, 2, 4, 2));
}

TEST(ImageCut, APictureWithoutAlphaIsCutWithoutAPlane)
{
    Image sheet, frame;
    sheet.Create(3, 3, IMG_32BIT);
    for (int i = 0; i < 27; ++i) sheet.pixels[i] = static_cast<uint8_t>(i);
    // Create gives every picture a plane; a picture read without alpha may have none.
    free(sheet.alpha);
    // The pointer is cleared so that nothing later reads or frees the released plane.
    sheet.alpha = nullptr;
    ASSERT_TRUE(frame.Cut(&sheet, 1, 1, 2, 2));
    EXPECT_EQ(frame.alpha, nullptr);
    // Sheet rows are 9 bytes long, so pixel (1, 1) starts at byte 9 + 3 = 12 and the row below it
    // at 21; each row gives two pixels, or six bytes.
    const std::vector<uint8_t> want = {12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26};
    EXPECT_EQ(std::vector<uint8_t>(frame.pixels, frame.pixels + 12), want);
}

TEST(ImageFlip, MirrorsColoursAndAlphaLeftToRightTopToBottomOrBoth)
{
    struct FlipCase {
        bool horizontal, vertical;
    };
    // Mirroring in neither direction is a valid request too: it succeeds and leaves the picture as
    // it was.
    for (const FlipCase c : {FlipCase{true, false}, FlipCase{false, true}, FlipCase{true, true}, FlipCase{false, false}}) {
        SCOPED_TRACE(::testing::Message() << "horizontal " << c.horizontal << " vertical " << c.vertical);
        Image image;
        MakeSheet(image);
        ASSERT_TRUE(image.Flip(c.horizontal, c.vertical));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                // Mirroring maps the first column to the last, 0 to 5, and the first row to the
                // last, 0 to 3. Colour and alpha must both follow this one mapping.
                const int sx = c.horizontal ? 5 - x : x, sy = c.vertical ? 3 - y : y;
                const uint8_t* p = image.pixels + 3 * (y * 6 + x);
                ASSERT_EQ(p[0], sx * 10) << x << "," << y;
                ASSERT_EQ(p[1], sy * 10) << x << "," << y;
                ASSERT_EQ(p[2], sx + sy * 6) << x << "," << y;
                ASSERT_EQ(image.alpha[y * 6 + x], 200 + sx + sy * 6) << x << "," << y;
            }
    }
}

TEST(ImageFlip, OddSizesKeepTheMiddleAndPreparedOrEmptyImagesAreRefused)
{
    Image line;
    line.Create(3, 1, IMG_32BIT);
    for (int i = 0; i < 9; ++i) line.pixels[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(line.Flip(true, true));
    // Whole pixels change places while the three bytes inside each keep their order, so the last
    // pixel 6, 7, 8 comes first and the middle 3, 4, 5 stays. The vertical flip has no effect on a
    // single row.
    EXPECT_EQ(std::vector<uint8_t>(line.pixels, line.pixels + 9), (std::vector<uint8_t>{6, 7, 8, 3, 4, 5, 0, 1, 2}));

    SetPixelFormat(Layout::RGB565);
    // From here the pixels are 16-bit words, which Flip refuses.
    line.SetPurpose(DRAW_SOLID);
    EXPECT_FALSE(line.Flip(true, false));
    Image empty;
    EXPECT_FALSE(empty.Flip(true, true));
}

} // namespace
