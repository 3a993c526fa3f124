// shapes.h: the benchmarks' test sprites, as true colour with alpha, by distance from the
// sprite's centre: a filled circle, a ring, a circle with a soft rim, a translucent glow.
#ifndef ZELVO_BENCH_SHAPES_H
#define ZELVO_BENCH_SHAPES_H

#include <cmath>
#include <cstdint>

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

// The test pictures, as true colour with alpha, by distance from the sprite's centre.
enum class Shape { CIRCLE, RING, SOFT_CIRCLE, GLOW };

// The pixel (x, y) of a size x size sprite; the shapes are drawn for 32 x 32 and scaled.
inline Rgba ShapePixel(Shape shape, int x, int y, int size = 32)
{
    const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) * 32.0 / size;
    const uint8_t r = static_cast<uint8_t>(80 + x * 5), g = static_cast<uint8_t>(200 - y * 3), b = 170;
    switch (shape) {
    case Shape::CIRCLE: return {r, g, b, static_cast<uint8_t>(d < 15.5 ? 255 : 0)};
    case Shape::RING: return {r, g, b, static_cast<uint8_t>(d < 15.5 && d >= 11.5 ? 255 : 0)};
    case Shape::SOFT_CIRCLE: {
        // Opaque inside, a four-pixel soft edge.
        const double a = d < 12 ? 1.0 : d > 16 ? 0.0 : (16 - d) / 4;
        return {r, g, b, static_cast<uint8_t>(a * 255)};
    }
    case Shape::GLOW: {
        // Translucent everywhere: brightest (half) at the centre, nothing at the rim.
        const double a = d > 16 ? 0.0 : (16 - d) / 16 * 0.5;
        return {r, g, b, static_cast<uint8_t>(a * 255)};
    }
    }
    return {};
}

} // namespace

#endif
