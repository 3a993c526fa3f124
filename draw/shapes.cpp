// Boxes, lines and circles in the display's own colours (rerev.h says what each draws).
//
// Everything is cut to the clip rectangle's part of the view first, and the loops run over
// that part only, in 64-bit arithmetic: a shape with coordinates near the ends of the 32-bit
// range costs no more than one inside the view, and nothing is written outside the buffer.
#include <engine/rerev.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "blit_rules.h"

namespace {

struct Area {
    int64_t left, top, right, bottom; // inclusive
    bool empty;
};

Area Drawable(const RerEV& view)
{
    Area a;
    a.left = std::max<int64_t>(view.clipLeft, 0);
    a.top = std::max<int64_t>(view.clipTop, 0);
    a.right = std::min<int64_t>(view.clipRight, int64_t{view.viewWidth} - 1);
    a.bottom = std::min<int64_t>({int64_t{view.clipBottom}, int64_t{view.viewHeight} - 1, int64_t{ROW_TABLE_SIZE} - 2});
    a.empty = !view.backBits || a.left > a.right || a.top > a.bottom || view.pitchBytes % 2 != 0;
    return a;
}

uint16_t DisplayColour(int32_t r, int32_t g, int32_t b)
{
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    return static_cast<uint16_t>((((r << redBits) >> 8) << redShift) | (((g << greenBits) >> 8) << greenShift) |
                                 (((b << blueBits) >> 8) << blueShift));
}

uint16_t* Row(const RerEV& view, int64_t y)
{
    return reinterpret_cast<uint16_t*>(view.backBits + y * view.pitchBytes);
}

// Pixels left..right of row y, cut to the area.
void Span(const RerEV& view, const Area& a, int64_t y, int64_t left, int64_t right, uint16_t colour)
{
    if (y < a.top || y > a.bottom) return;
    left = std::max(left, a.left);
    right = std::min(right, a.right);
    if (left > right) return;
    std::fill(Row(view, y) + left, Row(view, y) + right + 1, colour);
}

void Plot(const RerEV& view, const Area& a, int64_t x, int64_t y, uint16_t colour)
{
    if (x >= a.left && x <= a.right && y >= a.top && y <= a.bottom) Row(view, y)[x] = colour;
}

// The half-width of the circle's row dy: the largest d with d^2 <= radius^2 + radius - dy^2;
// -1 for a row outside it.
int64_t HalfWidth(int64_t radius, int64_t dy)
{
    const int64_t room = radius * radius + radius - dy * dy;
    if (room < 0) return -1;
    int64_t d = static_cast<int64_t>(std::sqrt(static_cast<double>(room)));
    while (d * d > room) --d;
    while ((d + 1) * (d + 1) <= room) ++d;
    return d;
}

// floor((2 i m + s) / (2 s)) for 0 <= i, m <= s < 2^32, the nearest whole number to i m / s
// (halves up), without the 2^66 that the sum would need: i m = a s + r gives a, and one more
// where 2 r >= s.
int64_t Nearest(int64_t i, int64_t m, int64_t s)
{
    const uint64_t product = static_cast<uint64_t>(i) * static_cast<uint64_t>(m);
    const uint64_t whole = product / static_cast<uint64_t>(s), rest = product % static_cast<uint64_t>(s);
    return static_cast<int64_t>(whole + (2 * rest >= static_cast<uint64_t>(s) ? 1 : 0));
}

} // namespace

void RerEV::FillBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g, int32_t b)
{
    const Area a = Drawable(*this);
    if (a.empty || width < 1 || height < 1) return;
    const int64_t left = std::max<int64_t>(x, a.left), top = std::max<int64_t>(y, a.top);
    const int64_t right = std::min<int64_t>(int64_t{x} + width - 1, a.right);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height - 1, a.bottom);
    if (left > right || top > bottom) return;
    zelvo::draw::ActiveBodySet().fill(Row(*this, top) + left, pitchBytes / 2, static_cast<int32_t>(right - left + 1),
                                      static_cast<int32_t>(bottom - top + 1), DisplayColour(r, g, b));
}

void RerEV::DrawBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g, int32_t b)
{
    const Area a = Drawable(*this);
    if (a.empty || width < 1 || height < 1) return;
    const uint16_t colour = DisplayColour(r, g, b);
    const int64_t right = int64_t{x} + width - 1, bottom = int64_t{y} + height - 1;
    Span(*this, a, y, x, right, colour);
    Span(*this, a, bottom, x, right, colour);
    for (int64_t row = std::max<int64_t>(int64_t{y} + 1, a.top); row <= std::min<int64_t>(bottom - 1, a.bottom); ++row) {
        Plot(*this, a, x, row, colour);
        Plot(*this, a, right, row, colour);
    }
}

void RerEV::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t r, int32_t g, int32_t b)
{
    const Area a = Drawable(*this);
    if (a.empty) return;
    const uint16_t colour = DisplayColour(r, g, b);
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t adx = std::abs(dx), ady = std::abs(dy);
    const bool alongX = adx >= ady;
    const int64_t steps = alongX ? adx : ady;
    if (steps == 0) {
        Plot(*this, a, x0, y0, colour);
        return;
    }
    // Step i of the longer axis, and the other coordinate rounded to the nearest pixel (the
    // midpoint rule, in integers): only the steps whose pixels can lie in the area are walked.
    const int64_t major0 = alongX ? x0 : y0, majorStep = (alongX ? dx : dy) > 0 ? 1 : -1;
    const int64_t lo = alongX ? a.left : a.top, hi = alongX ? a.right : a.bottom;
    int64_t first = majorStep > 0 ? lo - major0 : major0 - hi;
    int64_t last = majorStep > 0 ? hi - major0 : major0 - lo;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, steps);
    const int64_t minorLength = alongX ? ady : adx, minorStep = (alongX ? dy : dx) >= 0 ? 1 : -1;
    const int64_t minor0 = alongX ? y0 : x0;
    for (int64_t i = first; i <= last; ++i) {
        const int64_t major = major0 + majorStep * i;
        const int64_t minor = minor0 + minorStep * Nearest(i, minorLength, steps);
        if (alongX) Plot(*this, a, major, minor, colour);
        else Plot(*this, a, minor, major, colour);
    }
}

void RerEV::FillCircle(int32_t cx, int32_t cy, int32_t radius, int32_t r, int32_t g, int32_t b)
{
    const Area a = Drawable(*this);
    if (a.empty || radius < 0) return;
    const uint16_t colour = DisplayColour(r, g, b);
    const int64_t top = std::max<int64_t>(int64_t{cy} - radius, a.top), bottom = std::min<int64_t>(int64_t{cy} + radius, a.bottom);
    for (int64_t y = top; y <= bottom; ++y) {
        const int64_t half = HalfWidth(radius, y - cy);
        if (half >= 0) Span(*this, a, y, int64_t{cx} - half, int64_t{cx} + half, colour);
    }
}

void RerEV::DrawCircle(int32_t cx, int32_t cy, int32_t radius, int32_t r, int32_t g, int32_t b)
{
    const Area a = Drawable(*this);
    if (a.empty || radius < 0) return;
    const uint16_t colour = DisplayColour(r, g, b);
    const int64_t top = std::max<int64_t>(int64_t{cy} - radius, a.top), bottom = std::min<int64_t>(int64_t{cy} + radius, a.bottom);
    for (int64_t y = top; y <= bottom; ++y) {
        const int64_t half = HalfWidth(radius, y - cy);
        if (half < 0) continue;
        // A pixel of the row is on the edge where its row neighbour or the row above or below
        // leaves the circle: the ends, and whatever lies past the shorter neighbouring row.
        const int64_t neighbours = std::min(HalfWidth(radius, y - 1 - cy), HalfWidth(radius, y + 1 - cy));
        const int64_t from = std::min(neighbours + 1, half);
        Span(*this, a, y, int64_t{cx} - half, int64_t{cx} - from, colour);
        Span(*this, a, y, int64_t{cx} + from, int64_t{cx} + half, colour);
    }
}
