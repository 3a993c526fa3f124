// Boxes, lines and circles: the display's colour as SetPurpose makes a picture's, and every
// shape against a painter that decides each pixel of the view on its own, inside and across
// the clip rectangle and the view's edges, with coordinates near the ends of the 32-bit range.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "draw/back_buffer.h"

namespace {

// Each test draws through the global Zelvo object into a fresh 40 x 30 BackBuffer and compares the
// result with an expected picture worked out apart from it. The box, line and circle tests
// describe a shape as a yes-or-no question about one pixel, which Painted asks across the view, so
// the expected side needs no clipping or drawing loop of its own. PictureColour supplies the
// expected colour and is called while the BackBuffer is alive, so both sides use the same pixel
// layout. The order within a case is buffer, clip, shape, comparison.
constexpr int W = 40, H = 30;
// The ends of the range make 32-bit sums such as x + w wrap, so the expected pictures are worked
// out in 64 bits.
constexpr int32_t BIG = std::numeric_limits<int32_t>::max(), SMALL = std::numeric_limits<int32_t>::min();

uint16_t PictureColour(int32_t r, int32_t g, int32_t b)
{
    Image picture;
    picture.Create(1, 1, IMG_32BIT);
    // The casts keep only the low eight bits: 300 would become 44, not 255. Callers therefore pass
    // components already within 0 to 255, as the clamping check does with (0, 255, 128).
    picture.pixels[0] = static_cast<uint8_t>(r);
    picture.pixels[1] = static_cast<uint8_t>(g);
    picture.pixels[2] = static_cast<uint8_t>(b);
    picture.SetPurpose(DRAW_SOLID);
    return picture.Pixels16()[0];
}

// The view as the painter says it must be: `inside(x, y)` for each pixel within the clip.
std::vector<uint16_t> Painted(const std::function<bool(int64_t, int64_t)>& inside, uint16_t colour, int clipLeft,
                              int clipTop, int clipRight, int clipBottom)
{
    // Pixels outside the shape or the clip are expected to be 0, so a comparison also catches a
    // stray pixel. The colour passed in must not itself be 0, or a missing shape would go
    // unnoticed.
    std::vector<uint16_t> view(static_cast<size_t>(W) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (x >= clipLeft && x <= clipRight && y >= clipTop && y <= clipBottom && inside(x, y)) view[static_cast<size_t>(y) * W + x] = colour;
    return view;
}

TEST(Shapes, ColoursAreTheDisplaysAsSetPurposeMakesThemOnBothLayouts)
{
    for (Layout layout : {Layout::RGB565, Layout::RGB555}) {
        BackBuffer view(W, H, layout);
        for (const auto& c : std::vector<std::vector<int32_t>>{{80, 80, 80}, {255, 200, 0}, {1, 2, 3}, {255, 255, 255}}) {
            Zelvo.FillBox(0, 0, 1, 1, c[0], c[1], c[2]);
            EXPECT_EQ(view.At(0, 0), PictureColour(c[0], c[1], c[2])) << c[0] << " " << c[1] << " " << c[2];
        }
        Zelvo.FillBox(0, 0, 1, 1, -5, 300, 128); // out of range: clamped
        EXPECT_EQ(view.At(0, 0), PictureColour(0, 255, 128));
    }
    // (80, 80, 80) is grey on 5-6-5, where FillRect's fixed 5-5-5 packing shows navy.
    BackBuffer view(W, H, Layout::RGB565);
    // The expected value is written out, so this check does not lean on SetPurpose: 80 is 10 in
    // five bits (80 / 8) and 20 in six (80 / 4).
    Zelvo.FillBox(0, 0, 1, 1, 80, 80, 80);
    EXPECT_EQ(view.At(0, 0), (10 << 11) | (20 << 5) | 10);
}

// All four edges are inclusive, as Painted tests them with <= on the right and bottom.
struct Clip {
    int left, top, right, bottom;
};
// In order: the whole view, a part of it, a rectangle reaching far past the view, and an empty one
// whose right edge 9 lies before its left edge 10, where nothing may be drawn.
const Clip CLIPS[] = {{0, 0, W - 1, H - 1}, {5, 4, 30, 20}, {-100, -100, 1000, 1000}, {10, 10, 9, 9}};

TEST(Shapes, BoxesFillAndOutlineTheirCornerAndSizeInsideTheClip)
{
    struct Box {
        int32_t x, y, w, h;
    };
    // The box at (-5, -3) shows only x 0 to 6 and y 0 to 5. The one starting at SMALL ends at -2,
    // just short of the view, and the one at BIG - 3 has a right edge that would wrap to -6 in 32
    // bits. Zero and negative sizes draw nothing.
    const Box boxes[] = {{3, 4, 10, 6},  {-5, -3, 12, 9},      {35, 25, 20, 20},   {0, 0, 1, 1},  {7, 7, 0, 5},
                         {7, 7, 5, -1},  {SMALL, SMALL, BIG, BIG}, {BIG - 3, 2, BIG, 4}, {2, 2, 1, 9}, {2, 2, 9, 1}};
    for (const Clip& clip : CLIPS) {
        for (const Box& b : boxes) {
            SCOPED_TRACE("box " + std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" +
                         std::to_string(b.h) + " clip " + std::to_string(clip.left) + "," + std::to_string(clip.top));
            const int64_t right = int64_t{b.x} + b.w - 1, bottom = int64_t{b.y} + b.h - 1;
            const auto in = [&](int64_t x, int64_t y) { return b.w > 0 && b.h > 0 && x >= b.x && x <= right && y >= b.y && y <= bottom; };
            // The outline is one pixel thick and lies inside the box: 10 x 6 gives 28 edge pixels.
            // A box one pixel wide or high is all edge, so its outline equals its fill.
            const auto edge = [&](int64_t x, int64_t y) { return in(x, y) && (x == b.x || x == right || y == b.y || y == bottom); };
            for (int outline = 0; outline < 2; ++outline) {
                BackBuffer view(W, H, Layout::RGB565);
                Zelvo.SetClip(clip.left, clip.top, clip.right, clip.bottom);
                if (outline) Zelvo.DrawBox(b.x, b.y, b.w, b.h, 255, 0, 255);
                else Zelvo.FillBox(b.x, b.y, b.w, b.h, 255, 0, 255);
                const int cl = std::max(clip.left, 0), ct = std::max(clip.top, 0);
                // The two lambdas have different types, so one is wrapped in std::function to give
                // the conditional a common type.
                EXPECT_EQ(view.Snapshot(), Painted(outline ? std::function<bool(int64_t, int64_t)>(edge) : in, PictureColour(255, 0, 255), cl, ct,
                                                   std::min(clip.right, W - 1), std::min(clip.bottom, H - 1)));
                EXPECT_TRUE(view.GuardsIntact());
            }
        }
    }
}

// A line's pixels: one for each step along its longer axis, both ends, the other coordinate
// the nearest (halves away from the first end).
bool OnLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t x, int64_t y)
{
    const int64_t dx = x1 - x0, dy = y1 - y0;
    // An exact diagonal counts as running along x.
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const int64_t steps = alongX ? std::abs(dx) : std::abs(dy);
    const int64_t major = alongX ? x - x0 : y - y0, minor = alongX ? y - y0 : x - x0;
    const int64_t direction = (alongX ? dx : dy) >= 0 ? 1 : -1;
    // Counts steps from the first end towards the second, so it is negative before the first end
    // and above steps past the second, whichever way the line runs.
    const int64_t i = major * direction;
    if (i < 0 || i > steps) return false;
    // Both ends are the same point; returning here also avoids a division by zero below.
    if (steps == 0) return minor == 0;
    const int64_t across = (alongX ? dy : dx) >= 0 ? 1 : -1;
    // i m / s rounded to the nearest, halves up: i m = q s + r, one more where r >= s / 2.
    const uint64_t product = static_cast<uint64_t>(i) * static_cast<uint64_t>(std::abs(alongX ? dy : dx));
    // Unsigned because both factors can reach 2^32 - 1, whose product fits 64 unsigned bits but
    // not signed ones. For (0, 0) to (4, 2), step 1 gives product 2, q 0, r 2; twice r reaches 4,
    // so y is 1.
    const uint64_t q = product / static_cast<uint64_t>(steps), r = product % static_cast<uint64_t>(steps);
    return minor == across * static_cast<int64_t>(q + (2 * r >= static_cast<uint64_t>(steps)));
}

TEST(Shapes, LinesDrawBothEndsAndTheNearestPixelOfEveryStep)
{
    {
        BackBuffer view(W, H, Layout::RGB565);
        Zelvo.DrawLine(0, 0, 4, 2, 255, 255, 255);
        std::vector<std::pair<int, int>> drawn;
        // Scanning row by row fixes the order of the list, which must match the expected one.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (view.At(x, y)) drawn.emplace_back(x, y);
        EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    }
    struct Line {
        int32_t x0, y0, x1, y1;
    };
    // Some lines appear in both directions because halves round away from the first end: (0, 0) to
    // (4, 2) has y 2 at x 3, while the reverse has y 1 there. The line from (20, SMALL) to (21,
    // BIG) changes column between y -1 and y 0, so the whole view shows it at x 21.
    const Line lines[] = {{2, 3, 30, 9},    {30, 9, 2, 3},     {5, 25, 9, 1},      {9, 1, 5, 25},   {7, 7, 7, 7},
                          {0, 10, 39, 10},  {12, 0, 12, 29},   {-20, -10, 60, 40}, {3, 28, 36, 1},  {SMALL, SMALL, BIG, BIG},
                          {SMALL, 15, BIG, 15}, {-1000000, 3, 1000000, 26}, {20, SMALL, 21, BIG}};
    for (const Clip& clip : CLIPS) {
        for (const Line& l : lines) {
            SCOPED_TRACE("line " + std::to_string(l.x0) + "," + std::to_string(l.y0) + " to " + std::to_string(l.x1) + "," +
                         std::to_string(l.y1) + " clip " + std::to_string(clip.left) + "," + std::to_string(clip.top));
            BackBuffer view(W, H, Layout::RGB565);
            Zelvo.SetClip(clip.left, clip.top, clip.right, clip.bottom);
            Zelvo.DrawLine(l.x0, l.y0, l.x1, l.y1, 0, 255, 0);
            EXPECT_EQ(view.Snapshot(), Painted([&](int64_t x, int64_t y) { return OnLine(l.x0, l.y0, l.x1, l.y1, x, y); },
                                               PictureColour(0, 255, 0), std::max(clip.left, 0), std::max(clip.top, 0),
                                               std::min(clip.right, W - 1), std::min(clip.bottom, H - 1)));
            EXPECT_TRUE(view.GuardsIntact());
        }
    }
}

TEST(Shapes, CirclesAreThePixelsWithinRadiusSquaredPlusRadiusAndTheirEdge)
{
    struct Circle {
        int32_t cx, cy, radius;
    };
    // Radius 0 is a single pixel and radius 1 a 3 x 3 block, since 1 + 1 is within 1 + 1. Radius
    // 1000000000 covers the whole view, so its fill paints everything the clip allows and its
    // outline nothing. The last circle ends at x -1, one pixel short of the view.
    const Circle circles[] = {{20, 15, 0}, {20, 15, 1}, {20, 15, 2}, {20, 15, 5}, {20, 15, 12}, {-3, 4, 9},
                              {38, 28, 7}, {20, 15, -1}, {20, 15, 1000000000}, {BIG, BIG, 5}, {SMALL, 10, BIG}};
    for (const Clip& clip : CLIPS) {
        for (const Circle& c : circles) {
            SCOPED_TRACE("circle " + std::to_string(c.cx) + "," + std::to_string(c.cy) + " r " + std::to_string(c.radius) +
                         " clip " + std::to_string(clip.left) + "," + std::to_string(clip.top));
            const int64_t r = c.radius;
            const auto in = [&](int64_t x, int64_t y) {
                const int64_t dx = x - c.cx, dy = y - c.cy;
                // The limit r * r + r takes in whole-number distances up to r + 1/2, whose square
                // is only 1/4 more. The sign test matters: radius -1 also gives a limit of 0 and
                // would let the centre pixel through.
                return r >= 0 && dx * dx + dy * dy <= r * r + r;
            };
            // A disc pixel is on the edge if one of its four direct neighbours is outside the
            // disc. Neighbours are tested against the disc alone, so cutting it at the clip or the
            // view adds no outline along the cut.
            const auto edge = [&](int64_t x, int64_t y) {
                return in(x, y) && (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1));
            };
            for (int outline = 0; outline < 2; ++outline) {
                BackBuffer view(W, H, Layout::RGB555);
                Zelvo.SetClip(clip.left, clip.top, clip.right, clip.bottom);
                if (outline) Zelvo.DrawCircle(c.cx, c.cy, c.radius, 0, 128, 255);
                else Zelvo.FillCircle(c.cx, c.cy, c.radius, 0, 128, 255);
                EXPECT_EQ(view.Snapshot(), Painted(outline ? std::function<bool(int64_t, int64_t)>(edge) : in, PictureColour(0, 128, 255),
                                                   std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, W - 1),
                                                   std::min(clip.bottom, H - 1)));
                EXPECT_TRUE(view.GuardsIntact());
            }
        }
    }
}

} // namespace
