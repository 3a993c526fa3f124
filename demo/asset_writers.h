// asset_writers.h: what the demos' asset makers share (make_breakout_assets, make_rocks_assets):
// an RGBA sheet, 8-bit mono WAV files, and writing them out. Header only, for host tools; the
// games themselves never include it. Everything is computed from fixed numbers, so a maker's
// output is the same on every run.
#ifndef ZELVO_DEMO_ASSET_WRITERS_H
#define ZELVO_DEMO_ASSET_WRITERS_H

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

namespace assets {

inline uint8_t Clamp(double v)
{
    return static_cast<uint8_t>(v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v + 0.5));
}

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// A sprite sheet being drawn, 8-bit RGBA, transparent where nothing is put.
struct Sheet {
    int width, height;
    std::vector<Pixel> pixels;
    Sheet(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}

    // An opaque pixel never has colour 0: masked drawing would take it for transparent.
    void Put(int x, int y, double r, double g, double b, double a = 255.0)
    {
        Pixel& p = pixels[static_cast<size_t>(y) * width + x];
        p.r = Clamp(r);
        p.g = Clamp(g);
        p.b = Clamp(b);
        p.a = Clamp(a);
        if (p.a > 0 && p.r == 0 && p.g == 0 && p.b == 0) p.b = 1;
    }
};

inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Samples at double precision, -1..1, as an 8-bit unsigned mono WAV file at `rate`.
inline std::vector<uint8_t> Wav(const std::vector<double>& samples, uint32_t rate)
{
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    Put32(out, static_cast<uint32_t>(36 + samples.size() + samples.size() % 2));
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    Put32(out, 16);
    Put16(out, 1);       // PCM
    Put16(out, 1);       // mono
    Put32(out, rate);
    Put32(out, rate);    // bytes a second
    Put16(out, 1);       // block
    Put16(out, 8);       // bits
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    Put32(out, static_cast<uint32_t>(samples.size()));
    for (double s : samples) out.push_back(Clamp(128.0 + 127.0 * std::fmax(-1.0, std::fmin(1.0, s))));
    if (samples.size() % 2) out.push_back(128); // the pad byte of an odd chunk
    return out;
}

// `tool` names the maker in its message when the file cannot be written.
inline bool Write(const char* tool, const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fclose(file) != 0) {
        fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
        return false;
    }
    return true;
}

// The sheet as an 8-bit RGBA PNG (libpng, its default compression: the same bytes every run).
inline bool WritePng(const std::string& path, const Sheet& sheet)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, sheet.width, sheet.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < sheet.height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&sheet.pixels[static_cast<size_t>(y) * sheet.width]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return fclose(file) == 0;
}

} // namespace assets

#endif
