// RotateScale: turns and scales a prepared image about its centre into another image, with
// nearest-pixel sampling. Colour values and alpha bytes are copied as they are; destination
// pixels whose source position falls outside the source get the values the drawing operations
// take as transparent: colour 0 (DrawMasked) and stored alpha 255 (DrawAlpha).
//
// Each destination row is a straight line through the source. Two scans, one from each end,
// blank the pixels that map outside; the pixels between them are copied. The arithmetic keeps
// its values in 32-bit floats between operations (sine, cosine and square root in double), so
// the same angle and scale always give the same picture.
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// x86 takes the rows four at a time in SSE2 lanes; elsewhere (WebAssembly among them, whose
// vector min and max choose differently for NaN and -0) the rows go side by side in plain code.
#ifndef ZELVO_ROTATE_LANES
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define ZELVO_ROTATE_LANES 1
#else
#define ZELVO_ROTATE_LANES 0
#endif
#endif
#if ZELVO_ROTATE_LANES
#include <emmintrin.h>
#endif

namespace {

const double DEGREES_TO_RADIANS = 0.01745328888888889; // 3.141592 / 180
const float CORNER_DIRECTION = 135.0f;                  // top-left corner of a square, from its centre
const float TWO = 2.0f;

struct Plane {
    int32_t width;
    int32_t height;
};

template <class Value>
struct Target {
    const Value* source;
    Value* destination;
    Value blank;
};

// Where the destination's first row starts in the source, and the steps: along a row (dx, dy)
// and across a whole row (spanX, spanY). The next row starts at (rowX - dy, rowY + dx).
struct Mapping {
    float rowX, rowY, dx, dy, spanX, spanY;
};

Mapping MappingFor(Plane s, Plane d, float angle, float scale)
{
    const float diag = static_cast<float>(std::sqrt(static_cast<double>(d.width) * d.width +
                                                    static_cast<double>(d.height) * d.height));
    const float halfDiag = diag / TWO;
    const float halfWidth = static_cast<float>(s.width) / TWO;
    const float halfHeight = static_cast<float>(s.height) / TWO;
    const float corner = CORNER_DIRECTION - angle;
    Mapping m;
    m.rowX = halfWidth + halfDiag * std::cos(corner * DEGREES_TO_RADIANS) / scale;
    m.rowY = halfHeight - halfDiag * std::sin(corner * DEGREES_TO_RADIANS) / scale;
    m.dx = std::cos(angle * DEGREES_TO_RADIANS) / scale;
    m.dy = std::sin(angle * DEGREES_TO_RADIANS) / scale;
    m.spanX = d.width * m.dx;
    m.spanY = d.width * m.dy;
    return m;
}

#if !ZELVO_ROTATE_LANES
const float ZERO = 0.0f;

// Truncates a running source position to an index. The scans test positions they reached by
// stepping back from the row's end, while the copy reaches the same pixels stepping forward from
// its start; the two sums round differently, and over a long row the forward one can end a hair
// past an edge the backward one found inside (a half turn drifts that way). Such a position
// takes the nearest edge pixel, which is where the exact position lies. Inside the source this
// is plain truncation. (The copy only runs after a scan found a position inside, so the source
// is at least 1 x 1 here.)
inline int32_t SourceIndex(float position, float last)
{
    const float low = position > ZERO ? position : ZERO; // also turns NaN into 0
    return static_cast<int32_t>(low < last ? low : last);
}

// One row at a time, one plane at a time.
template <class Value>
void MapPlane(const Value* source, Plane s, Value* destination, Plane d, float angle, float scale, Value blank)
{
    if (d.width <= 0 || d.height <= 0) return;

    const Mapping m = MappingFor(s, d, angle, scale);
    float rowX = m.rowX, rowY = m.rowY;
    const float dx = m.dx, dy = m.dy, spanX = m.spanX, spanY = m.spanY;

    const float limitX = static_cast<float>(s.width);
    const float limitY = static_cast<float>(s.height);
    const float lastX = static_cast<float>(s.width - 1);
    const float lastY = static_cast<float>(s.height - 1);
    auto outside = [&](float x, float y) { return !(x >= ZERO && x < limitX && y >= ZERO && y < limitY); };

    for (int32_t row = 0; row < d.height; ++row) {
        Value* q = destination + static_cast<size_t>(row) * d.width;
        int32_t n = d.width;

        // From the right: pixel k is blank when the position of pixel k + 1 lies outside.
        float x = rowX + spanX;
        float y = rowY + spanY;
        while (n > 0 && outside(x, y)) {
            x -= dx;
            y -= dy;
            --n;
            q[n] = blank;
        }

        x = rowX;
        y = rowY;
        int32_t j = 0;
        while (n > 0 && outside(x, y)) {
            q[j] = blank;
            x += dx;
            y += dy;
            ++j;
            --n;
        }

        for (; n > 0; --n, ++j) {
            const int32_t column = SourceIndex(x, lastX);
            const int32_t sourceRow = SourceIndex(y, lastY);
            q[j] = source[static_cast<size_t>(sourceRow) * s.width + column];
            x += dx;
            y += dy;
        }

        rowX -= dy;
        rowY += dx;
    }
}

#endif

#if ZELVO_ROTATE_LANES
// Four rows at once, their positions in the lanes of one register: each lane adds, compares,
// clamps and truncates exactly as a row on its own does (the ordered compares are false for
// NaN as the scalar ones are; MAXPS and MINPS choose as its comparisons do, -0 included;
// CVTTPS2DQ truncates), and the pixels are then written one by one. The scan from the right
// finds each row's end first; the scan from the left is the start of the copy loop: a row
// copies from its first position inside the source on.
template <bool ALPHA>
void FourRows(const float* startX, const float* startY, int32_t rows, int32_t row0, Plane s, Plane d, float dx, float dy,
              float spanX, float spanY, const Target<uint16_t>& colour, const Target<uint8_t>& alpha)
{
    constexpr int ROWS = 4;
    uint16_t* colourRow[ROWS];
    uint8_t* alphaRow[ROWS];
    int32_t end[ROWS], first[ROWS];
    for (int r = 0; r < ROWS; ++r) {
        const size_t at = static_cast<size_t>(row0 + (r < rows ? r : 0)) * d.width;
        colourRow[r] = colour.destination ? colour.destination + at : nullptr;
        alphaRow[r] = ALPHA ? alpha.destination + at : nullptr;
        end[r] = r < rows ? d.width : 0;
        first[r] = -1;
    }
    const __m128 zero = _mm_setzero_ps();
    const __m128 limitX = _mm_set1_ps(static_cast<float>(s.width)), limitY = _mm_set1_ps(static_cast<float>(s.height));
    const __m128 stepX = _mm_set1_ps(dx), stepY = _mm_set1_ps(dy);
    const auto insideMask = [&](__m128 x, __m128 y) {
        const __m128 inX = _mm_and_ps(_mm_cmpge_ps(x, zero), _mm_cmplt_ps(x, limitX));
        const __m128 inY = _mm_and_ps(_mm_cmpge_ps(y, zero), _mm_cmplt_ps(y, limitY));
        return _mm_movemask_ps(_mm_and_ps(inX, inY));
    };
    const __m128 rowX = _mm_loadu_ps(startX), rowY = _mm_loadu_ps(startY);
    const auto blank = [&](int r, int32_t k) {
        if (colourRow[r]) colourRow[r][k] = colour.blank;
        if (ALPHA) alphaRow[r][k] = alpha.blank;
    };

    // From the right: pixel k is blank when the position of pixel k + 1 lies outside.
    __m128 x = _mm_add_ps(rowX, _mm_set1_ps(spanX)), y = _mm_add_ps(rowY, _mm_set1_ps(spanY));
    int scanning = (1 << rows) - 1;
    while (scanning) {
        const int inside = insideMask(x, y);
        for (int r = 0; r < ROWS; ++r) {
            if (!(scanning & (1 << r))) continue;
            if ((inside & (1 << r)) || end[r] == 0) {
                scanning &= ~(1 << r);
                continue;
            }
            blank(r, --end[r]);
        }
        x = _mm_sub_ps(x, stepX);
        y = _mm_sub_ps(y, stepY);
    }

    // From the left: blank while outside; the copy starts at the first position inside.
    x = rowX;
    y = rowY;
    scanning = (1 << rows) - 1;
    for (int32_t j = 0; scanning; ++j) {
        const int inside = insideMask(x, y);
        for (int r = 0; r < ROWS; ++r) {
            if (!(scanning & (1 << r))) continue;
            if ((inside & (1 << r)) || j >= end[r]) {
                first[r] = j;
                scanning &= ~(1 << r);
                continue;
            }
            blank(r, j);
        }
        x = _mm_add_ps(x, stepX);
        y = _mm_add_ps(y, stepY);
    }
    for (int r = rows; r < ROWS; ++r) first[r] = end[r] = 0;

    // The copy: where every row copies, four pixels a step without a test; at the ends of the
    // rows, pixel by pixel.
    int32_t from = d.width, to = 0, allFrom = 0, allTo = d.width;
    for (int r = 0; r < rows; ++r) {
        if (first[r] >= end[r]) {
            allTo = 0;
            continue;
        }
        from = std::min(from, first[r]);
        to = std::max(to, end[r]);
        allFrom = std::max(allFrom, first[r]);
        allTo = std::min(allTo, end[r]);
    }
    if (rows < ROWS) allTo = 0;
    if (from >= to) return;
    x = rowX;
    y = rowY;
    for (int32_t j = 0; j < from; ++j) {
        x = _mm_add_ps(x, stepX);
        y = _mm_add_ps(y, stepY);
    }
    const __m128 lastX = _mm_set1_ps(static_cast<float>(s.width - 1)), lastY = _mm_set1_ps(static_cast<float>(s.height - 1));
    // row x pitch + column in one MADD of 16-bit halves, where both fit 15 bits.
    const bool madd = s.width <= 32767 && s.height <= 32767;
    const __m128i pitchAndOne = _mm_set1_epi32(1 | (s.width << 16));
    alignas(16) int32_t at[ROWS], columns[ROWS], sourceRows[ROWS];
    const size_t pitch = static_cast<size_t>(s.width);
    const auto positions = [&]() {
        const __m128i c = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(x, zero), lastX));
        const __m128i r = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(y, zero), lastY));
        if (madd) {
            _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_madd_epi16(_mm_or_si128(c, _mm_slli_epi32(r, 16)), pitchAndOne));
        } else {
            _mm_store_si128(reinterpret_cast<__m128i*>(columns), c);
            _mm_store_si128(reinterpret_cast<__m128i*>(sourceRows), r);
        }
    };
    const auto sourceAt = [&](int r) -> size_t {
        return madd ? static_cast<size_t>(at[r]) : static_cast<size_t>(sourceRows[r]) * pitch + static_cast<size_t>(columns[r]);
    };
    const auto copy = [&](int r, int32_t j) {
        const size_t k = sourceAt(r);
        if (colourRow[r]) colourRow[r][j] = colour.source[k];
        if (ALPHA) alphaRow[r][j] = alpha.source[k];
    };
    for (int32_t j = from; j < to; ++j) {
        positions();
        if (j >= allFrom && j < allTo) {
            copy(0, j);
            copy(1, j);
            copy(2, j);
            copy(3, j);
        } else {
            for (int r = 0; r < ROWS; ++r)
                if (j >= first[r] && j < end[r]) copy(r, j);
        }
        x = _mm_add_ps(x, stepX);
        y = _mm_add_ps(y, stepY);
    }
}
#endif

// Maps the colour plane and, where both images have one, the alpha plane, in one pass.
template <bool ALPHA>
void MapPlanes(Plane s, Plane d, float angle, float scale, const Target<uint16_t>& colour, const Target<uint8_t>& alpha)
{
    if (d.width <= 0 || d.height <= 0) return;
#if ZELVO_ROTATE_LANES
    const Mapping m = MappingFor(s, d, angle, scale);
    float rowX = m.rowX, rowY = m.rowY;
    for (int32_t row0 = 0; row0 < d.height; row0 += 4) {
        const int32_t rows = std::min<int32_t>(4, d.height - row0);
        float startX[4], startY[4];
        for (int32_t k = 0; k < 4; ++k) {
            startX[k] = rowX;
            startY[k] = rowY;
            if (k < rows) {
                rowX -= m.dy;
                rowY += m.dx;
            }
        }
        FourRows<ALPHA>(startX, startY, rows, row0, s, d, m.dx, m.dy, m.spanX, m.spanY, colour, alpha);
    }
#else
    if (colour.destination) MapPlane<uint16_t>(colour.source, s, colour.destination, d, angle, scale, colour.blank);
    if (ALPHA) MapPlane<uint8_t>(alpha.source, s, alpha.destination, d, angle, scale, alpha.blank);
#endif
}

} // namespace

void Image::RotateScale(Image* destination, float angle, float scale)
{
    if (!destination) return;
    destination->TagPurpose(purpose);

    const Plane s = {width, height};
    const Plane d = {destination->width, destination->height};
    // A one-byte-per-pixel colour array (depth 4 or 8) cannot hold 16-bit values.
    const bool colourPlanes = pixels && destination->pixels && BytesPerPixel(format) >= 2 &&
                              destination->BytesPerPixel(destination->format) >= 2;
    const Target<uint16_t> colour = {colourPlanes ? Pixels16() : nullptr, colourPlanes ? destination->Pixels16() : nullptr, 0};
    const Target<uint8_t> alphaPlane = {alpha, destination->alpha, 255};
    if (alpha && destination->alpha) MapPlanes<true>(s, d, angle, scale, colour, alphaPlane);
    else if (colourPlanes) MapPlanes<false>(s, d, angle, scale, colour, alphaPlane);
}
