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

#include <cmath>
#include <cstddef>

namespace {

const double DEGREES_TO_RADIANS = 0.01745328888888889; // 3.141592 / 180
const float CORNER_DIRECTION = 135.0f;                  // top-left corner of a square, from its centre
const float TWO = 2.0f;
const float ZERO = 0.0f;

struct Plane {
    int32_t width;
    int32_t height;
};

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

template <class Value>
void MapPlane(const Value* source, Plane s, Value* destination, Plane d, float angle, float scale, Value blank)
{
    if (d.width <= 0 || d.height <= 0) return;

    const float diag = static_cast<float>(std::sqrt(static_cast<double>(d.width) * d.width +
                                                    static_cast<double>(d.height) * d.height));
    const float halfDiag = diag / TWO;
    const float halfWidth = static_cast<float>(s.width) / TWO;
    const float halfHeight = static_cast<float>(s.height) / TWO;
    const float corner = CORNER_DIRECTION - angle;

    float rowX = halfWidth + halfDiag * std::cos(corner * DEGREES_TO_RADIANS) / scale;
    float rowY = halfHeight - halfDiag * std::sin(corner * DEGREES_TO_RADIANS) / scale;
    const float dx = std::cos(angle * DEGREES_TO_RADIANS) / scale;
    const float dy = std::sin(angle * DEGREES_TO_RADIANS) / scale;
    const float spanX = d.width * dx;
    const float spanY = d.width * dy;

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

} // namespace

void Image::RotateScale(Image* destination, float angle, float scale)
{
    if (!destination) return;
    destination->TagPurpose(purpose);

    const Plane s = {width, height};
    const Plane d = {destination->width, destination->height};
    // A one-byte-per-pixel colour array (depth 4 or 8) cannot hold 16-bit values.
    if (pixels && destination->pixels && BytesPerPixel(format) >= 2 &&
        destination->BytesPerPixel(destination->format) >= 2)
        MapPlane<uint16_t>(Pixels16(), s, destination->Pixels16(), d, angle, scale, 0);
    if (alpha && destination->alpha)
        MapPlane<uint8_t>(alpha, s, destination->alpha, d, angle, scale, 255);
}
