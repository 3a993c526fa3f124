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

#include <files/tiff_bytes.h>
#include <files/tiff_tags.h>

namespace {

constexpr int SIZE = 32;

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
    using namespace zelvo::tiff;
    if (argc != 2) {
        fprintf(stderr, "usage: make_circle_tif OUTPUT.tif\n");
        return 2;
    }
    const std::vector<uint8_t> pixels = BallPixels();
    // The directory first, right after the header, then BitsPerSample's values and the pixels.
    zelvo::tiff::TiffBytes tif(false, 11);
    const uint32_t bits = tif.AppendShorts({8, 8, 8, 8});
    const uint32_t strip = tif.Append(pixels);
    tif.Short(TAG_IMAGE_WIDTH, SIZE);
    tif.Short(TAG_IMAGE_LENGTH, SIZE);
    tif.Entry(TAG_BITS_PER_SAMPLE, TYPE_SHORT, 4, bits); // 8, 8, 8, 8
    tif.Short(TAG_COMPRESSION, COMPRESSION_NONE);
    tif.Short(TAG_PHOTOMETRIC, 2);                     // RGB
    tif.Long(TAG_STRIP_OFFSETS, strip);
    tif.Short(TAG_SAMPLES_PER_PIXEL, 4);
    tif.Short(TAG_ROWS_PER_STRIP, SIZE);             // one strip
    tif.Long(TAG_STRIP_BYTE_COUNTS, static_cast<uint32_t>(pixels.size()));
    tif.Short(TAG_PLANAR_CONFIGURATION, 1);           // chunky
    tif.Short(TAG_EXTRA_SAMPLES, 2);                  // unassociated alpha
    const std::vector<uint8_t> out = tif.Finish();

    FILE* file = fopen(argv[1], "wb");
    if (!file || fwrite(out.data(), 1, out.size(), file) != out.size() || fclose(file) != 0) {
        fprintf(stderr, "make_circle_tif: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
