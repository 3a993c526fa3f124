// Makes circle.tif, the circles benchmark's sprite: a 32 x 32 shaded ball, lit from the upper
// left, in an uncompressed little-endian RGBA TIFF whose outside has alpha 0.
//
//   make_circle_tif circle.tif
//
// The committed demo/circles/circle.tif was made by this program; a test makes it again and
// compares the two byte for byte.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int SIZE = 32;

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void Entry(std::vector<uint8_t>& out, uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    Put16(out, tag);
    Put16(out, type);
    Put32(out, count);
    if (type == 3 && count == 1) {
        Put16(out, value);
        Put16(out, 0);
    } else {
        Put32(out, value);
    }
}

std::vector<uint8_t> BallPixels()
{
    std::vector<uint8_t> rgba;
    const double centre = (SIZE - 1) / 2.0, radius = SIZE / 2.0 - 0.5;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const double dx = (x - centre) / radius, dy = (y - centre) / radius;
            const double d2 = dx * dx + dy * dy;
            if (d2 > 1.0) {
                for (int i = 0; i < 4; ++i) rgba.push_back(0);
                continue;
            }
            // Lambert shading of a sphere with a highlight, light from the upper left.
            const double dz = std::sqrt(1.0 - d2);
            const double lx = -0.5, ly = -0.6, lz = 0.62;
            const double diffuse = std::fmax(0.0, dx * lx + dy * ly + dz * lz);
            const double highlight = std::pow(diffuse, 24.0);
            const double shade = 0.18 + 0.82 * diffuse;
            const auto channel = [&](double base) {
                const double v = base * shade * 255.0 + highlight * 200.0;
                return static_cast<uint8_t>(v > 255.0 ? 255.0 : (v < 1.0 ? 1.0 : v));
            };
            rgba.push_back(channel(0.25));
            rgba.push_back(channel(0.55));
            rgba.push_back(channel(1.0));
            rgba.push_back(255);
        }
    }
    return rgba;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_circle_tif OUTPUT.tif\n");
        return 2;
    }
    const std::vector<uint8_t> pixels = BallPixels();
    const uint16_t entryCount = 11;
    const uint32_t ifdOffset = 8;
    const uint32_t bitsOffset = ifdOffset + 2 + entryCount * 12 + 4;
    const uint32_t pixelOffset = bitsOffset + 8;

    std::vector<uint8_t> out = {'I', 'I'};
    Put16(out, 42);
    Put32(out, ifdOffset);
    Put16(out, entryCount);
    Entry(out, 256, 3, 1, SIZE);                       // ImageWidth
    Entry(out, 257, 3, 1, SIZE);                       // ImageLength
    Entry(out, 258, 3, 4, bitsOffset);                 // BitsPerSample 8, 8, 8, 8
    Entry(out, 259, 3, 1, 1);                          // no compression
    Entry(out, 262, 3, 1, 2);                          // RGB
    Entry(out, 273, 4, 1, pixelOffset);                // StripOffsets
    Entry(out, 277, 3, 1, 4);                          // SamplesPerPixel
    Entry(out, 278, 3, 1, SIZE);                       // RowsPerStrip: one strip
    Entry(out, 279, 4, 1, static_cast<uint32_t>(pixels.size())); // StripByteCounts
    Entry(out, 284, 3, 1, 1);                          // chunky
    Entry(out, 338, 3, 1, 2);                          // ExtraSamples: unassociated alpha
    Put32(out, 0);                                     // no next image
    for (int i = 0; i < 4; ++i) Put16(out, 8);
    out.insert(out.end(), pixels.begin(), pixels.end());

    FILE* file = fopen(argv[1], "wb");
    if (!file || fwrite(out.data(), 1, out.size(), file) != out.size() || fclose(file) != 0) {
        fprintf(stderr, "make_circle_tif: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
