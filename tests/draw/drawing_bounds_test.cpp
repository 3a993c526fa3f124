// No drawing operation reads or writes outside the back buffer, whatever its arguments: sweeps of
// rectangles, points, clip rectangles, image places and tile offsets across and beyond every edge
// of the view, up to the ends of the 32-bit range. Each result is held to the operation's own
// rule applied to the part of its arguments inside the view (for arguments inside the view, the
// rule as it always was), and the guard rows around the view must stay untouched. The sanitizer
// build runs the same sweeps and sees any stray access.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>

#include <zelvo.h>

#include "back_buffer.h"
#include "sprites.h"

namespace {

struct Shape {
    int width, height, stride;
};

// Views of 20 x 12 pixels, without and with padding beyond the visible width (the view's rows
// are viewWidth = stride pixels long: the padding is part of the back buffer).
const Shape SHAPES[] = {{20, 12, 20}, {20, 12, 23}};

// Coordinates along an axis of n pixels: far before it, at and around both edges, far after it,
// and the ends of the 32-bit range.
std::vector<int32_t> Across(int n)
{
    return {INT_MIN, INT_MIN + 1, -1000000, -n, -1, 0, 1, n / 2, n - 1, n, n + 1, 1000000, INT_MAX - 1, INT_MAX};
}

// Places of an image w wide along an axis of n pixels: wholly outside, touching by one pixel,
// cut, inside, and the ends of the 32-bit range (so that x + w - 1 passes INT_MAX).
std::vector<int32_t> Places(int n, int w)
{
    return {INT_MIN, INT_MIN + 1, -1000000, -w - 1, -w, -w + 1, -3, 0, 2, n - w, n - 2, n - 1, n, n + 3,
            1000000, INT_MAX - w + 1, INT_MAX};
}

struct Clip {
    const char* name;
    int32_t left, top, right, bottom; // with W, H the visible size below
};

// Clip rectangles across every edge: n stands for "the view's size plus n".
std::vector<Clip> Clips(const Shape& s)
{
    const int W = s.width, H = s.height;
    return {
        {"the visible view", 0, 0, W - 1, H - 1},
        {"inside", 3, 2, W - 5, H - 4},
        {"past the bottom (SetClip(0, 0, 319, 300) on 320 x 240)", 0, 0, W - 1, H + 60},
        {"past the right, into and beyond the padding", 0, 0, W + 40, H - 1},
        {"negative left and top", -30, -7, 5, 4},
        {"beyond every edge", -5, -5, W + 5, H + 5},
        {"the whole 32-bit range", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {"wholly below the view", 0, H + 2, W - 1, H + 40},
        {"wholly left of the view", INT_MIN, 0, -1, H - 1},
        {"inverted", 10, 8, 4, 2},
    };
}

void ExpectSame(BackBuffer& view, const std::vector<uint16_t>& expected, const std::string& what)
{
    const std::vector<uint16_t> drawn = view.Snapshot();
    if (drawn != expected) {
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i] != expected[i]) {
                ADD_FAILURE() << what << ": pixel " << i % view.Stride() << "," << i / view.Stride() << " is " << drawn[i]
                              << ", expected " << expected[i];
                break;
            }
    }
    ASSERT_TRUE(view.GuardsIntact()) << what;
}

TEST(DrawingBounds, FillRectDrawsThePartOfItsRectangleInsideTheView)
{
    for (const Shape& shape : SHAPES) {
        BackBuffer view(shape.width, shape.height, Layout::RGB565, shape.stride);
        const std::vector<int32_t> xs = Across(shape.stride), ys = Across(shape.height);
        const uint16_t v = ((200 >> 3) << 10) + ((100 >> 3) << 5) + (40 >> 3);
        for (int32_t x1 : xs)
            for (int32_t x2 : xs)
                for (int32_t y1 : ys)
                    for (int32_t y2 : ys) {
                        view.Fill(0x1111);
                        // The old rule, columns x1..x2 of rows y1..y2, on the rectangle cut to the view.
                        std::vector<uint16_t> expected = view.Snapshot();
                        for (int64_t y = std::max<int64_t>(y1, 0); y <= std::min<int64_t>(y2, shape.height - 1); ++y)
                            for (int64_t x = std::max<int64_t>(x1, 0); x <= std::min<int64_t>(x2, shape.stride - 1); ++x)
                                expected[y * shape.stride + x] = v;
                        Zelvo.FillRect(x1, y1, x2, y2, 200, 100, 40);
                        ExpectSame(view, expected,
                                   "FillRect(" + std::to_string(x1) + ", " + std::to_string(y1) + ", " +
                                       std::to_string(x2) + ", " + std::to_string(y2) + ")");
                        if (HasFailure()) return;
                    }
    }
}

TEST(DrawingBounds, DrawPixelPlotsOnlyPointsInsideTheViewAndAlwaysAnswersOne)
{
    for (const Shape& shape : SHAPES) {
        BackBuffer view(shape.width, shape.height, Layout::RGB565, shape.stride);
        for (int32_t x : Across(shape.stride))
            for (int32_t y : Across(shape.height)) {
                view.Fill(0x1111);
                std::vector<uint16_t> expected = view.Snapshot();
                if (x >= 0 && x < shape.stride && y >= 0 && y < shape.height)
                    expected[static_cast<size_t>(y) * shape.stride + x] = (31 << 10) + (40 << 5) + 3; // unmasked, as ever
                EXPECT_EQ(Zelvo.DrawPixel(x, y, 31, 40, 3), 1);
                ExpectSame(view, expected, "DrawPixel(" + std::to_string(x) + ", " + std::to_string(y) + ")");
                if (HasFailure()) return;
            }
    }
}

TEST(DrawingBounds, BlittersUseTheClipRectangleCutToTheView)
{
    const int32_t purposes[] = {DRAW_SOLID, DRAW_MASKED, DRAW_ALPHA, DRAW_ADDITIVE};
    std::mt19937 random(15);
    for (const Shape& shape : SHAPES)
        for (int32_t purpose : purposes)
            for (auto [w, h] : {std::pair{7, 5}, {shape.stride + 9, shape.height + 6}}) { // small, and over the whole view
                BackBuffer view(shape.width, shape.height, Layout::RGB565, shape.stride);
                Image image;
                RandomSprite(image, w, h, purpose, random);
                std::vector<uint16_t> background(static_cast<size_t>(shape.stride) * shape.height);
                RandomFill(background, random);
                for (const Clip& clip : Clips(shape))
                    for (int32_t x : Places(shape.stride, w))
                        for (int32_t y : Places(shape.height, h)) {
                            view.Load(background);
                            // The blitters' rule with the clip rectangle cut to the view; with a
                            // clip inside the view that is the rectangle itself.
                            Zelvo.SetClip(std::max(clip.left, 0), std::max(clip.top, 0),
                                          std::min(clip.right, shape.stride - 1), std::min(clip.bottom, shape.height - 1));
                            std::vector<uint16_t> expected = background;
                            ReferenceDraw(purpose, expected, shape.stride, x, y, image);
                            Zelvo.SetClip(clip.left, clip.top, clip.right, clip.bottom);
                            EXPECT_EQ(Draw(purpose, x, y, &image), 1);
                            ExpectSame(view, expected,
                                       "purpose " + std::to_string(purpose) + ", " + std::to_string(w) + " x " +
                                           std::to_string(h) + " image at " + std::to_string(x) + ", " +
                                           std::to_string(y) + ", clip " + clip.name);
                            // The clip rectangle stays as the game set it.
                            EXPECT_EQ(Zelvo.clipRight, clip.right);
                            EXPECT_EQ(Zelvo.clipBottom, clip.bottom);
                            if (HasFailure()) return;
                        }
            }
}

int64_t FloorMod(int64_t v, int64_t n)
{
    const int64_t r = v % n;
    return r < 0 ? r + n : r;
}

TEST(DrawingBounds, DrawTiledCoversTheClippedViewWithThePlaneAtAnyOffset)
{
    std::mt19937 random(16);
    for (const Shape& shape : SHAPES)
        for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {7, 5}, {shape.stride + 9, shape.height + 6}}) {
            BackBuffer view(shape.width, shape.height, Layout::RGB565, shape.stride);
            Image tile;
            RandomSprite(tile, w, h, DRAW_SOLID, random);
            const std::vector<int32_t> offsets = {INT_MIN, INT_MIN + 1, -1000001, -w, -1, 0, 1, w, 1000003,
                                                  INT_MAX - 1, INT_MAX};
            for (const Clip& clip : Clips(shape))
                for (int32_t ox : offsets)
                    for (int32_t oy : offsets) {
                        view.Fill(0x1111);
                        std::vector<uint16_t> expected = view.Snapshot();
                        // Each pixel of the clip rectangle (cut to the view) shows the point of the
                        // endless tiled plane the offset brings there.
                        for (int64_t y = std::max(clip.top, 0); y <= std::min(clip.bottom, shape.height - 1); ++y)
                            for (int64_t x = std::max(clip.left, 0); x <= std::min(clip.right, shape.stride - 1); ++x)
                                expected[y * shape.stride + x] =
                                    tile.Pixels16()[FloorMod(y + oy, h) * w + FloorMod(x + ox, w)];
                        Zelvo.SetClip(clip.left, clip.top, clip.right, clip.bottom);
                        EXPECT_EQ(Zelvo.DrawTiled(ox, oy, &tile), 1);
                        ExpectSame(view, expected,
                                   std::to_string(w) + " x " + std::to_string(h) + " tiles at offset " +
                                       std::to_string(ox) + ", " + std::to_string(oy) + ", clip " + clip.name);
                        if (HasFailure()) return;
                    }
        }
}

TEST(DrawingBounds, ClearViewZeroesTheViewAndNothingElse)
{
    for (const Shape& shape : SHAPES) {
        BackBuffer view(shape.width, shape.height, Layout::RGB565, shape.stride);
        view.Fill(0xFFFF);
        Zelvo.SetClip(INT_MIN, INT_MIN, INT_MAX, INT_MAX); // the clip rectangle plays no part
        Zelvo.ClearView();
        ExpectSame(view, std::vector<uint16_t>(static_cast<size_t>(shape.stride) * shape.height, 0), "ClearView");
    }
}

// RotateScale writes only its destination and reads only its source, whatever the angle and
// scale: every destination pixel is then blank or a value the source holds.
TEST(DrawingBounds, RotateScaleStaysInsideBothImagesForAnyAngleAndScale)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float angles[] = {0, 30, 90, 180, -720.5f, 1e30f, -1e30f, inf, -inf, nan};
    const float scales[] = {1, 2, 0.01f, 0, -1, 1e-30f, 1e30f, inf, nan};
    std::mt19937 random(17);
    for (int32_t purpose : {DRAW_MASKED, DRAW_ALPHA})
        for (auto [sw, sh] : {std::pair{7, 5}, {1, 1}}) {
            Image source;
            RandomSprite(source, sw, sh, purpose, random);
            const std::set<uint16_t> colours(source.Pixels16(), source.Pixels16() + sw * sh);
            for (auto [dw, dh] : {std::pair{1, 1}, {7, 5}, {13, 9}, {40, 3}}) {
                Image destination;
                destination.CreateBlank(dw, dh, purpose);
                for (float angle : angles)
                    for (float scale : scales) {
                        source.RotateScale(&destination, angle, scale);
                        for (int i = 0; i < dw * dh; ++i) {
                            const uint16_t p = destination.Pixels16()[i];
                            ASSERT_TRUE(p == 0 || colours.count(p)) << "angle " << angle << " scale " << scale;
                        }
                    }
            }
        }
}

} // namespace
