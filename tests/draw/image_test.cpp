/*
 * Checks how loaded pictures turn into the 16-bit images that drawing uses. An image gets its
 * bytes first, then SetPurpose, or ConvertFormat followed by PrepareMasked, rewrites it in place,
 * and the tests read back the format flags, the packed pixels and the alpha plane. The display
 * layout is global state: it must be set before an image is converted, and Pack reads the same
 * shifts to build expected values. Because preparation replaces the true-colour data, each case
 * starts from a fresh image.
 */
#include <gtest/gtest.h>

#include <zelvo.h>

#include "back_buffer.h"

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

// A true-colour image as the TIFF reader leaves it, one pixel per entry.
void LoadTrueColour(Image& image, const std::vector<Rgba>& pixels, bool withAlpha)
{
    // The picture is a single row as wide as the list, so a list index is also the x position.
    // Without alpha the entry's a value is dropped.
    image.Create(static_cast<int32_t>(pixels.size()), 1, withAlpha ? (IMG_32BIT | IMG_ALPHA) : IMG_32BIT);
    for (size_t i = 0; i < pixels.size(); ++i) {
        image.pixels[3 * i] = pixels[i].r;
        image.pixels[3 * i + 1] = pixels[i].g;
        image.pixels[3 * i + 2] = pixels[i].b;
        if (withAlpha) image.alpha[i] = pixels[i].a;
    }
}

// Valid only once the image holds 16-bit pixels, and it reads the first row only, since x is used
// as the plain index.
uint16_t Pixel(Image& image, int x)
{
    return image.Pixels16()[x];
}

uint16_t Pack(int r, int g, int b)
{
    // Channels must already be reduced to the layout's width, such as 0 to 31 for red; nothing is
    // masked, so a larger value would spill into its neighbour.
    return static_cast<uint16_t>((r << redShift) | (g << greenShift) | (b << blueShift));
}

struct ConversionCase {
    Layout layout;
    Rgba in;
    uint16_t out;
};

TEST(ImageConversion, KeepsTheTopBitsOfEachChannelInTheDisplayFormat)
{
    // Low bits are cut off, not rounded: 5-6-5 drops 3, 2 and 3 of them, so 7, 3, 7 becomes black,
    // and green 0x84 is 132 >> 2 = 33 = 0x21. On 5-5-5 green loses 3 bits as well, so 255 gives 31
    // << 5 = 0x03E0.
    const ConversionCase cases[] = {
        {Layout::RGB565, {255, 255, 255, 0}, 0xFFFF},
        {Layout::RGB565, {8, 4, 8, 0}, (1 << 11) | (1 << 5) | 1},
        {Layout::RGB565, {7, 3, 7, 0}, 0},
        {Layout::RGB565, {255, 0, 0, 0}, 0xF800},
        {Layout::RGB565, {0, 0x84, 0, 0}, 0x21 << 5},
        {Layout::RGB555, {255, 255, 255, 0}, 0x7FFF},
        {Layout::RGB555, {8, 8, 8, 0}, (1 << 10) | (1 << 5) | 1},
        {Layout::RGB555, {7, 7, 7, 0}, 0},
        {Layout::RGB555, {0, 255, 0, 0}, 0x03E0},
    };
    for (const ConversionCase& c : cases) {
        SetPixelFormat(c.layout);
        Image image;
        LoadTrueColour(image, {c.in}, false);
        image.SetPurpose(DRAW_SOLID);
        EXPECT_EQ(image.format, IMG_16BIT);
        EXPECT_EQ(Pixel(image, 0), c.out) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b)
                                          << (c.layout == Layout::RGB555 ? " 555" : " 565");
    }
}

TEST(ImagePreparation, MaskedWithAlphaMakesOnlyAlphaZeroTransparent)
{
    SetPixelFormat(Layout::RGB565);
    Image image;
    LoadTrueColour(image, {{0, 0, 0, 255}, {255, 255, 255, 0}, {0, 0, 0, 1}, {255, 0, 0, 200}}, true);
    EXPECT_EQ(image.format, 0x21);
    // Changing the depth alone keeps the alpha plane. PrepareMasked then needs that plane to tell
    // transparent pixels from opaque ones.
    image.ConvertFormat(IMG_16BIT);
    EXPECT_EQ(image.format, 0x11);
    image.PrepareMasked();
    EXPECT_EQ(image.format, IMG_16BIT | IMG_MASKED);
    // Transparency now lives in the colour itself, with 0 meaning not drawn, so the plane is
    // dropped.
    EXPECT_EQ(image.alpha, nullptr);
    // Left at 0, opaque black would vanish when drawn, so it moves to the nearest nonzero word,
    // the lowest step of blue.
    EXPECT_EQ(Pixel(image, 0), 1) << "opaque black stands in as 1";
    EXPECT_EQ(Pixel(image, 1), 0) << "alpha 0 is transparent whatever the colour";
    EXPECT_EQ(Pixel(image, 2), 1) << "any alpha above 0 is opaque";
    EXPECT_EQ(Pixel(image, 3), 0xF800);
}

TEST(ImagePreparation, MaskedWithoutAlphaChangesNoPixel)
{
    SetPixelFormat(Layout::RGB555);
    Image image;
    LoadTrueColour(image, {{0, 0, 0, 0}, {255, 255, 255, 0}, {8, 8, 8, 0}}, false);
    EXPECT_EQ(image.format, 0x20);
    image.SetPurpose(DRAW_MASKED);
    EXPECT_EQ(image.format, IMG_16BIT);
    EXPECT_EQ(image.GetPurpose(), DRAW_MASKED);
    EXPECT_EQ(image.purposePending, 0);
    // With no alpha to mark it as opaque, black stays 0 and is not lifted to 1; the format does
    // not gain the masked flag either.
    EXPECT_EQ(Pixel(image, 0), 0);
    EXPECT_EQ(Pixel(image, 1), 0x7FFF);
    EXPECT_EQ(Pixel(image, 2), 0x0421);
}

struct AlphaCase {
    Layout layout;
    bool withAlpha;
    Rgba in;
    int r, g, b;    // premultiplied channel values
    uint8_t stored; // inverted alpha
};

TEST(ImagePreparation, AlphaPremultipliesAndInverts)
{
    // The expected channels equal the reduced value times alpha, divided by 256 and cut down: at
    // alpha 128 red is 31 * 128 / 256 = 15 and green 63 * 128 / 256 = 31. Full alpha therefore
    // gives 30 and 62, not 31 and 63. The stored byte is 255 minus alpha, so brightness 166 leaves
    // 89.
    const AlphaCase cases[] = {
        {Layout::RGB565, true, {255, 255, 255, 128}, 15, 31, 15, 127},
        {Layout::RGB565, true, {255, 255, 255, 255}, 30, 62, 30, 0},
        {Layout::RGB565, true, {255, 255, 255, 0}, 0, 0, 0, 255},
        {Layout::RGB555, true, {255, 255, 255, 128}, 15, 15, 15, 127},
        // Without an alpha channel brightness stands in: white reaches 166 on 5-6-5 and 124
        // on 5-5-5, black is fully transparent.
        {Layout::RGB565, false, {255, 255, 255, 0}, 20, 40, 20, 89},
        {Layout::RGB555, false, {255, 255, 255, 0}, 15, 15, 15, 131},
        {Layout::RGB565, false, {0, 0, 0, 0}, 0, 0, 0, 255},
    };
    for (const AlphaCase& c : cases) {
        // Alpha and additive drawing share one preparation, so both purposes must give the same
        // result.
        for (int32_t purpose : {DRAW_ALPHA, DRAW_ADDITIVE}) {
            SetPixelFormat(c.layout);
            Image image;
            LoadTrueColour(image, {c.in}, c.withAlpha);
            image.SetPurpose(purpose);
            SCOPED_TRACE(testing::Message() << "alpha " << c.withAlpha << " a=" << int(c.in.a) << " purpose " << purpose
                                            << (c.layout == Layout::RGB555 ? " 555" : " 565"));
            EXPECT_EQ(image.format, IMG_16BIT | IMG_ALPHA);
            ASSERT_NE(image.alpha, nullptr);
            EXPECT_EQ(Pixel(image, 0), Pack(c.r, c.g, c.b));
            EXPECT_EQ(image.alpha[0], c.stored);
        }
    }
}

TEST(ImagePreparation, NeverCreatedImageOnlyRecordsThePurpose)
{
    Image masked;
    masked.SetPurpose(DRAW_MASKED);
    EXPECT_EQ(masked.format, IMG_16BIT);
    EXPECT_EQ(masked.pixels, nullptr);
    EXPECT_EQ(masked.GetPurpose(), DRAW_MASKED);

    Image blended;
    blended.SetPurpose(DRAW_ALPHA);
    EXPECT_EQ(blended.format, IMG_16BIT | IMG_ALPHA);
    EXPECT_EQ(blended.pixels, nullptr);
    // The alpha purpose provides a plane even when there are no pixels, so a non-null alpha does
    // not prove that the image has a picture.
    EXPECT_NE(blended.alpha, nullptr);

    // And drawing either draws nothing, without a report.
    BackBuffer view(8, 8, Layout::RGB565);
    view.Fill(0x1234);
    // Drawing an image without pixels still returns 1, so the caller cannot tell from the result
    // that nothing was drawn.
    EXPECT_EQ(Zelvo.DrawMasked(0, 0, &masked), 1);
    EXPECT_EQ(Zelvo.DrawAlpha(0, 0, &blended), 1);
    for (uint16_t p : view.Snapshot()) ASSERT_EQ(p, 0x1234);
}

TEST(ImageCreation, BlankImagesAreBlackAndFormattedForTheirPurpose)
{
    SetPixelFormat(Layout::RGB565);
    Image solid;
    solid.CreateBlank(3, 2, DRAW_SOLID);
    EXPECT_EQ(solid.format, 0x10);
    EXPECT_EQ(solid.GetPurpose(), DRAW_SOLID);
    // A blank image is already in its final format and needs no later SetPurpose.
    EXPECT_EQ(solid.purposePending, 0);

    Image blended;
    blended.CreateBlank(3, 2, DRAW_ALPHA);
    EXPECT_EQ(blended.format, 0x11);
    ASSERT_NE(blended.alpha, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(blended.Pixels16()[i], 0);

    // A purpose outside 1..4 keeps the arrays and size and only blacks out the pixels.
    blended.Fill(31, 63, 31);
    blended.CreateBlank(9, 9, 7);
    EXPECT_EQ(blended.width, 3);
    EXPECT_EQ(blended.format, 0x11);
    EXPECT_EQ(blended.GetPurpose(), 7);
    // The size is still 3 x 2, hence six pixels. They were filled with white just before, so the
    // zeroes must come from the second CreateBlank.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(blended.Pixels16()[i], 0);
}

TEST(ImageFormat, DepthAndBytesPerPixelFollowTheFirstDepthFlag)
{
    Image image;
    // Bytes do not follow from bits alone: depth 32 takes three bytes because alpha is a plane of
    // its own, and IMG_EXTRA adds one. When several depth flags are set the lowest depth wins, and
    // without a depth flag both answers are 0, even with IMG_EXTRA.
    const struct {
        uint8_t format;
        int bits, bytes;
    } cases[] = {
        {IMG_32BIT, 32, 3}, {IMG_32BIT | IMG_EXTRA, 32, 4}, {IMG_16BIT, 16, 2}, {IMG_16BIT | IMG_EXTRA, 16, 3},
        {IMG_8BIT, 8, 1},   {IMG_4BIT | IMG_EXTRA, 4, 2},   {0, 0, 0},          {IMG_EXTRA | IMG_ALPHA, 0, 0},
        {IMG_8BIT | IMG_32BIT, 8, 1}, {IMG_16BIT | IMG_32BIT | IMG_ALPHA, 16, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(image.BitsPerPixel(c.format), c.bits) << int(c.format);
        EXPECT_EQ(image.BytesPerPixel(c.format), c.bytes) << int(c.format);
    }
}

TEST(ImagePreparation, OneBytePerPixelImageBecomesSixteenBitWithoutOverrun)
{
    // Given a purpose, a depth-8 image gets a colour array that really holds 16-bit pixels,
    // so drawing it reads inside the array (the sanitizer build checks).
    SetPixelFormat(Layout::RGB565);
    Image image;
    image.Create(4, 2, IMG_8BIT);
    for (int i = 0; i < 8; ++i) image.pixels[i] = static_cast<uint8_t>(i * 32);
    image.SetPurpose(DRAW_SOLID);
    EXPECT_EQ(image.format, IMG_16BIT);
    int32_t r, g, b;
    image.GetPixel(3, 1, &r, &g, &b);
    // Pixel (3, 1) is index 7, whose byte was 7 * 32 = 224. A depth-8 byte serves as a grey level
    // for all three channels, and GetPixel returns values of display width: 28, 56 and 28.
    EXPECT_EQ(r, 224 >> 3);
    EXPECT_EQ(g, 224 >> 2);
    EXPECT_EQ(b, 224 >> 3);
    BackBuffer view(8, 4, Layout::RGB565);
    EXPECT_EQ(Zelvo.DrawSolid(0, 0, &image), 1);
    EXPECT_EQ(view.At(3, 1), Pack(28, 56, 28));
}

} // namespace
