#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <draw/image.h>
#include <engine/rerev.h>

namespace {

// Prepared images are plain 16-bit words here; the pixel format only matters to SetPurpose.
class RotateScale : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = {redMask, greenMask, blueMask, redShift, greenShift, blueShift, redBits, greenBits, blueBits};
        redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
        redShift = 11, greenShift = 5, blueShift = 0;
        redBits = 5, greenBits = 6, blueBits = 5;
    }
    void TearDown() override
    {
        redMask = saved_[0], greenMask = saved_[1], blueMask = saved_[2];
        redShift = saved_[3], greenShift = saved_[4], blueShift = saved_[5];
        redBits = saved_[6], greenBits = saved_[7], blueBits = saved_[8];
    }
    std::vector<int32_t> saved_;
};

// Every source pixel gets its own colour, index + 1 (never the blank 0), and an alpha byte that
// is never the blank 255, so a destination pixel tells which source pixel it came from.
void Number(Image& image, int32_t width, int32_t height, int32_t purpose)
{
    image.CreateBlank(width, height, purpose);
    for (int32_t i = 0; i < width * height; ++i) {
        image.Pixels16()[i] = static_cast<uint16_t>(i + 1);
        if (image.alpha) image.alpha[i] = static_cast<uint8_t>((i * 7) % 251);
    }
}

// Images round their arrays up to whole cache lines; a read a little past the end would land
// in that slack unseen. Arrays of exactly the picture's size let the sanitizer see every byte
// outside.
void ExactArrays(Image& image)
{
    const size_t count = static_cast<size_t>(image.width) * image.height;
    uint8_t* pixels = static_cast<uint8_t*>(malloc(count * 2));
    memcpy(pixels, image.pixels, count * 2);
    free(image.pixels);
    image.pixels = pixels;
    if (image.alpha) {
        uint8_t* alpha = static_cast<uint8_t*>(malloc(count));
        memcpy(alpha, image.alpha, count);
        free(image.alpha);
        image.alpha = alpha;
    }
}

uint16_t ColourAt(Image& image, int32_t column, int32_t row) { return image.Pixels16()[row * image.width + column]; }
uint8_t AlphaAt(Image& image, int32_t column, int32_t row) { return image.alpha[row * image.width + column]; }

void Paint(Image& image, uint16_t colour, uint8_t alphaByte)
{
    for (int32_t i = 0; i < image.width * image.height; ++i) {
        image.Pixels16()[i] = colour;
        if (image.alpha) image.alpha[i] = alphaByte;
    }
}

TEST_F(RotateScale, QuarterTurnOfEightByEightMovesEveryPixelAndBlanksRowZeroAndColumnSeven)
{
    Image source, destination;
    Number(source, 8, 8, DRAW_ALPHA);
    destination.CreateBlank(8, 8, DRAW_ALPHA);
    Paint(destination, 0x7777, 0x33); // blanks must be written, not left over
    source.RotateScale(&destination, 90.0f, 1.0f);
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t j = 0; j < 8; ++j) {
            SCOPED_TRACE(testing::Message() << "row " << i << " column " << j);
            if (i == 0 || j == 7) {
                EXPECT_EQ(ColourAt(destination, j, i), 0);
                EXPECT_EQ(AlphaAt(destination, j, i), 255);
            } else {
                EXPECT_EQ(ColourAt(destination, j, i), ColourAt(source, 8 - i, j));
                EXPECT_EQ(AlphaAt(destination, j, i), AlphaAt(source, 8 - i, j));
            }
        }
}

// Where the exact position of a destination pixel is clearly inside or outside the source, and
// not on a pixel boundary, the picture is fixed: the pixel is copied from the truncated position
// when its own position and the next one's lie inside (the scan from the right blanks the last
// pixel of the inside run), and is blank otherwise.
struct Mapping {
    int32_t sourceWidth, sourceHeight, width, height;
    float angle, scale;
};

TEST_F(RotateScale, MatchesTheExactMappingAwayFromEdges)
{
    const Mapping cases[] = {
        {8, 8, 8, 8, 91.5f, 1},     {8, 8, 20, 20, 30, 1},     {13, 7, 9, 17, -75.5f, 1.3f},
        {31, 13, 19, 19, 177, 1},   {10, 10, 24, 12, 200, 0.6f}, {5, 9, 9, 5, 45, 1},
        {64, 64, 64, 64, 123.4f, 0.8f}, {16, 16, 16, 16, 10, 2}, {12, 20, 30, 30, -300, -1.5f},
    };
    const double K = 0.01745328888888889;
    const double margin = 1e-3;
    for (const Mapping& m : cases) {
        SCOPED_TRACE(testing::Message() << m.sourceWidth << "x" << m.sourceHeight << " -> " << m.width << "x"
                                        << m.height << " angle " << m.angle << " scale " << m.scale);
        Image source, destination;
        Number(source, m.sourceWidth, m.sourceHeight, DRAW_ALPHA);
        destination.CreateBlank(m.width, m.height, DRAW_ALPHA);
        Paint(destination, 0x7777, 0x33);
        source.RotateScale(&destination, m.angle, m.scale);

        const double halfDiag = std::sqrt(double(m.width) * m.width + double(m.height) * m.height) / 2;
        const double x0 = m.sourceWidth / 2.0 + halfDiag * std::cos((135.0 - m.angle) * K) / m.scale;
        const double y0 = m.sourceHeight / 2.0 - halfDiag * std::sin((135.0 - m.angle) * K) / m.scale;
        const double dx = std::cos(m.angle * K) / m.scale, dy = std::sin(m.angle * K) / m.scale;
        // Distance inside the source (negative outside).
        auto depth = [&](double x, double y) {
            return std::min(std::min(x, m.sourceWidth - x), std::min(y, m.sourceHeight - y));
        };
        auto nearInteger = [&](double v) { return std::fabs(v - std::round(v)) < margin; };
        int checked = 0, copied = 0;
        for (int32_t i = 0; i < m.height; ++i)
            for (int32_t j = 0; j < m.width; ++j) {
                const double x = x0 - i * dy + j * dx, y = y0 + i * dx + j * dy;
                const double here = depth(x, y), next = depth(x + dx, y + dy);
                if (std::fabs(here) < margin || std::fabs(next) < margin) continue;
                const uint16_t colour = ColourAt(destination, j, i);
                const uint8_t alphaByte = AlphaAt(destination, j, i);
                ++checked;
                if (here > 0 && next > 0) {
                    if (nearInteger(x) || nearInteger(y)) continue;
                    const int32_t column = static_cast<int32_t>(x), row = static_cast<int32_t>(y);
                    EXPECT_EQ(colour, ColourAt(source, column, row)) << "row " << i << " column " << j;
                    EXPECT_EQ(alphaByte, AlphaAt(source, column, row)) << "row " << i << " column " << j;
                    ++copied;
                } else {
                    EXPECT_EQ(colour, 0) << "row " << i << " column " << j;
                    EXPECT_EQ(alphaByte, 255) << "row " << i << " column " << j;
                }
            }
        EXPECT_GT(copied, 0);
        EXPECT_GT(checked, m.width * m.height / 2);
    }
}

TEST_F(RotateScale, ALargerDestinationKeepsBlankBordersOnAllSides)
{
    for (float angle : {0.0f, 30.0f, 45.0f, 90.0f, 137.0f, 180.0f, -60.0f}) {
        SCOPED_TRACE(angle);
        Image source, destination;
        Number(source, 8, 8, DRAW_ALPHA);
        destination.CreateBlank(20, 20, DRAW_ALPHA);
        Paint(destination, 0x7777, 0x33);
        source.RotateScale(&destination, angle, 1.0f);
        // The turned 8 x 8 square reaches at most 5.7 pixels from the centre (10, 10).
        for (int32_t i = 0; i < 20; ++i)
            for (int32_t j = 0; j < 20; ++j) {
                if (i >= 4 && i < 16 && j >= 4 && j < 16) continue;
                EXPECT_EQ(ColourAt(destination, j, i), 0) << "row " << i << " column " << j;
                EXPECT_EQ(AlphaAt(destination, j, i), 255) << "row " << i << " column " << j;
            }
        for (int32_t i = 8; i < 12; ++i)
            for (int32_t j = 8; j < 12; ++j) EXPECT_NE(ColourAt(destination, j, i), 0) << "row " << i << " column " << j;
    }
}

TEST_F(RotateScale, ScaleTwoFillsTheDestinationWithTheCentreEachPixelAboutTwice)
{
    Image source, destination;
    Number(source, 16, 16, DRAW_SOLID);
    destination.CreateBlank(16, 16, DRAW_SOLID);
    source.RotateScale(&destination, 0.0f, 2.0f);
    std::vector<int> uses(16 * 16, 0);
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t j = 0; j < 16; ++j) {
            const uint16_t colour = ColourAt(destination, j, i);
            ASSERT_NE(colour, 0) << "row " << i << " column " << j;
            const int32_t column = (colour - 1) % 16, row = (colour - 1) / 16;
            // Destination pixel (j, i) sits at source (4 + j / 2, 4 + i / 2), give or take rounding.
            EXPECT_LE(std::abs(column - (4 + j / 2)), 1) << "row " << i << " column " << j;
            EXPECT_LE(std::abs(row - (4 + i / 2)), 1) << "row " << i << " column " << j;
            ++uses[colour - 1];
        }
    for (int32_t row = 5; row < 11; ++row)
        for (int32_t column = 5; column < 11; ++column) {
            EXPECT_GE(uses[row * 16 + column], 1) << column << ", " << row;
            EXPECT_LE(uses[row * 16 + column], 4) << column << ", " << row;
        }
}

TEST_F(RotateScale, AMaskedSourceLeavesTheDestinationAlphaPlaneAlone)
{
    Image source, destination;
    source.Create(8, 8, IMG_32BIT | IMG_ALPHA);
    for (int32_t i = 0; i < 64; ++i) {
        source.pixels[3 * i] = source.pixels[3 * i + 1] = source.pixels[3 * i + 2] = 200;
        source.alpha[i] = 255;
    }
    source.SetPurpose(DRAW_MASKED);
    ASSERT_EQ(source.alpha, nullptr);

    destination.CreateBlank(8, 8, DRAW_ALPHA);
    Paint(destination, 0x7777, 0x5A);
    source.RotateScale(&destination, 45.0f, 1.0f);
    for (int32_t i = 0; i < 64; ++i) ASSERT_EQ(destination.alpha[i], 0x5A) << i;
    EXPECT_EQ(ColourAt(destination, 0, 0), 0);                          // a corner turned off the source
    EXPECT_EQ(ColourAt(destination, 4, 4), ColourAt(source, 4, 4));     // the centre stays
}

TEST_F(RotateScale, TheDestinationTakesThePurposeAndKeepsItsFormatSizeAndArrays)
{
    Image source, destination;
    Number(source, 8, 8, DRAW_MASKED);
    destination.CreateBlank(12, 5, DRAW_SOLID);
    uint8_t* const pixels = destination.pixels;
    uint8_t* const alphaPlane = destination.alpha;
    source.RotateScale(&destination, 33.0f, 0.7f);
    EXPECT_EQ(destination.purpose, DRAW_MASKED);
    EXPECT_EQ(destination.format, IMG_16BIT);
    EXPECT_EQ(destination.width, 12);
    EXPECT_EQ(destination.height, 5);
    EXPECT_EQ(destination.pixels, pixels);
    EXPECT_EQ(destination.alpha, alphaPlane);
}

TEST_F(RotateScale, ScaleZeroBlanksEverythingAndEmptyOrMissingDestinationsAreHarmless)
{
    Image source;
    Number(source, 8, 8, DRAW_ALPHA);
    for (float scale : {0.0f, -0.0f}) {
        Image destination;
        destination.CreateBlank(8, 8, DRAW_ALPHA);
        Paint(destination, 0x7777, 0x33);
        source.RotateScale(&destination, 30.0f, scale);
        for (int32_t i = 0; i < 64; ++i) {
            EXPECT_EQ(destination.Pixels16()[i], 0) << i;
            EXPECT_EQ(destination.alpha[i], 255) << i;
        }
    }
    Image empty;
    empty.CreateBlank(0, 0, DRAW_ALPHA);
    source.RotateScale(&empty, 30.0f, 1.0f);
    EXPECT_EQ(empty.purpose, DRAW_ALPHA);
    source.RotateScale(nullptr, 30.0f, 1.0f);

    // A plane of the right size with a zero width or height writes nothing.
    Image flat;
    flat.CreateBlank(4, 4, DRAW_ALPHA);
    Paint(flat, 0x7777, 0x33);
    flat.width = 0;
    source.RotateScale(&flat, 30.0f, 1.0f);
    flat.width = 4;
    flat.height = 0;
    source.RotateScale(&flat, 30.0f, 1.0f);
    flat.height = 4;
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(flat.Pixels16()[i], 0x7777) << i;
}

// Half a turn: the copy reaches the row's last pixels by adding steps to the row's start, while
// the scan from the right tested them by subtracting from its end. Here the two sums disagree
// at the source's bottom edge; the read must stay on the last row, not one past the array.
TEST_F(RotateScale, RoundingNeverCarriesAReadPastTheSourceEdge)
{
    Image source, destination;
    Number(source, 31, 13, DRAW_SOLID);
    ExactArrays(source);
    destination.CreateBlank(19, 19, DRAW_SOLID);
    source.RotateScale(&destination, 180.0f, 1.0f);
    const uint16_t colour = ColourAt(destination, 1, 3);
    ASSERT_NE(colour, 0);
    ASSERT_LE(colour, 31 * 13);
    EXPECT_EQ((colour - 1) / 31, 12);
    EXPECT_GE((colour - 1) % 31, 23);
    EXPECT_LE((colour - 1) % 31, 24);
}

// Run in the sanitizer build too: every source array is allocated to its exact size, so a read
// outside it stops the test there. Colour and alpha follow one mapping, so a copied colour
// names the source pixel whose alpha byte must sit beside it.
TEST_F(RotateScale, NoAngleScaleOrSizeReadsOutsideTheSource)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float angles[] = {-720, -360, -270, -180, -90, -45, -0.0f, 0, 1e-6f, 30, 45, 89.99f, 90, 135,
                            180, 225, 270, 359.9f, 360, 1e6f, 3.4e38f, inf, -inf, nan};
    const float scales[] = {0, -0.0f, 1e-45f, 1e-30f, 0.01f, 0.3f, 0.5f, 1, -1, 2, 3.7f, 1e30f, inf, -inf, nan};
    const int32_t sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {8, 8}, {31, 13}, {13, 31}, {40, 9}};
    for (const auto& from : sizes) {
        Image source;
        Number(source, from[0], from[1], DRAW_ALPHA);
        ExactArrays(source);
        for (const auto& to : sizes) {
            Image destination;
            destination.CreateBlank(to[0], to[1], DRAW_ALPHA);
            for (float angle : angles)
                for (float scale : scales) {
                    source.RotateScale(&destination, angle, scale);
                    for (int32_t i = 0; i < to[0] * to[1]; ++i) {
                        const uint16_t colour = destination.Pixels16()[i];
                        ASSERT_LE(colour, from[0] * from[1]);
                        ASSERT_EQ(destination.alpha[i], colour ? source.alpha[colour - 1] : 255)
                            << from[0] << "x" << from[1] << " -> " << to[0] << "x" << to[1] << " angle " << angle
                            << " scale " << scale << " pixel " << i;
                    }
                }
        }
    }
}

} // namespace

namespace {

// The mapping one row at a time, one plane at a time, as the engine first did it: the reference
// that the engine's rows side by side must give bit for bit.
template <class Value>
void OneRowAtATime(const Value* source, int32_t sw, int32_t sh, Value* destination, int32_t dw, int32_t dh, float angle,
                   float scale, Value blank)
{
    if (dw <= 0 || dh <= 0) return;
    const double toRadians = 0.01745328888888889;
    const float diag = static_cast<float>(std::sqrt(static_cast<double>(dw) * dw + static_cast<double>(dh) * dh));
    const float halfDiag = diag / 2.0f;
    const float corner = 135.0f - angle;
    float rowX = static_cast<float>(sw) / 2.0f + halfDiag * std::cos(corner * toRadians) / scale;
    float rowY = static_cast<float>(sh) / 2.0f - halfDiag * std::sin(corner * toRadians) / scale;
    const float dx = std::cos(angle * toRadians) / scale;
    const float dy = std::sin(angle * toRadians) / scale;
    const float spanX = dw * dx, spanY = dw * dy;
    const float lastX = static_cast<float>(sw - 1), lastY = static_cast<float>(sh - 1);
    auto outside = [&](float x, float y) { return !(x >= 0.0f && x < static_cast<float>(sw) && y >= 0.0f && y < static_cast<float>(sh)); };
    auto index = [](float p, float last) {
        const float low = p > 0.0f ? p : 0.0f;
        return static_cast<int32_t>(low < last ? low : last);
    };
    for (int32_t row = 0; row < dh; ++row) {
        Value* q = destination + static_cast<size_t>(row) * dw;
        int32_t n = dw;
        float x = rowX + spanX, y = rowY + spanY;
        while (n > 0 && outside(x, y)) {
            x -= dx;
            y -= dy;
            q[--n] = blank;
        }
        x = rowX;
        y = rowY;
        int32_t j = 0;
        while (n > 0 && outside(x, y)) {
            q[j++] = blank;
            x += dx;
            y += dy;
            --n;
        }
        for (; n > 0; --n, ++j) {
            q[j] = source[static_cast<size_t>(index(y, lastY)) * sw + index(x, lastX)];
            x += dx;
            y += dy;
        }
        rowX -= dy;
        rowY += dx;
    }
}

TEST_F(RotateScale, RowsMappedSideBySideGiveWhatOneRowAtATimeGives)
{
    struct Shape {
        int32_t sw, sh, dw, dh;
    };
    const Shape shapes[] = {{64, 64, 64, 64}, {17, 9, 23, 31}, {256, 256, 256, 256}, {1, 1, 5, 3}, {40, 3, 3, 40}, {33, 47, 100, 7}};
    const float angles[] = {0.0f, 30.0f, 45.0f, 90.0f, 179.5f, 180.0f, 270.0f, 359.9f, -30.0f, 720.25f, 12.345f};
    const float scales[] = {1.0f, 1.3f, 0.37f, 2.0f, 3.7f, 0.999f};
    for (const Shape& sh : shapes)
        for (int32_t purpose : {DRAW_MASKED, DRAW_ALPHA})
            for (float angle : angles)
                for (float scale : scales) {
                    Image source, destination;
                    Number(source, sh.sw, sh.sh, purpose);
                    if (purpose == DRAW_MASKED) {
                        free(source.alpha);
                        source.alpha = nullptr;
                    }
                    destination.CreateBlank(sh.dw, sh.dh, purpose);
                    source.RotateScale(&destination, angle, scale);
                    std::vector<uint16_t> colour(static_cast<size_t>(sh.dw) * sh.dh);
                    OneRowAtATime<uint16_t>(source.Pixels16(), sh.sw, sh.sh, colour.data(), sh.dw, sh.dh, angle, scale, 0);
                    ASSERT_TRUE(std::equal(colour.begin(), colour.end(), destination.Pixels16()))
                        << sh.sw << "x" << sh.sh << " into " << sh.dw << "x" << sh.dh << ", " << angle << " degrees, scale " << scale;
                    if (source.alpha) {
                        std::vector<uint8_t> alpha(colour.size());
                        OneRowAtATime<uint8_t>(source.alpha, sh.sw, sh.sh, alpha.data(), sh.dw, sh.dh, angle, scale, 255);
                        ASSERT_TRUE(std::equal(alpha.begin(), alpha.end(), destination.alpha))
                            << "alpha, " << angle << " degrees, scale " << scale;
                    }
                }
}

} // namespace
