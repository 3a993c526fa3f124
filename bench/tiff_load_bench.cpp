// Loading a 1024 x 1024 RGB TIFF file (8 bits per sample, strips of about 8 KB as libtiff
// writes them), uncompressed, PackBits, LZW (with and without Predictor 2) and Deflate:
//
//   Zelvo/KIND            TiffCodec::Load of the file into an Image (open, read, decode)
//   LibtiffRgba/KIND      libtiff's TIFFOpen + TIFFReadRGBAImage of the same file into a
//                         raster made once, then TIFFClose
//
// And files whose StripByteCounts are missing or lie (every count as large as the file), beside
// the same file with true counts: LZW noise of 4 and 8 MB in strips of one row
// (Zelvo/counts_MB_KIND). A reader that reads the rest of the file for each such strip takes
// time in the square of the file's size.
//
// The files are written by libtiff into a temporary folder before the run (the picture is a
// photograph-like mix of gradients and fine noise, so that the compressors have work to do)
// and stay in the page cache: both sides read the same bytes from memory. The counter
// file_bytes is each file's size.
#include <benchmark/benchmark.h>

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <draw/image.h>
#include <files/tiff_codec.h>

#include "best_time.h"

namespace {

constexpr uint32_t SIZE = 1024;

struct Kind {
    const char* name;
    uint16_t compression;
    uint16_t predictor;
};
const Kind KINDS[] = {
    {"uncompressed", COMPRESSION_NONE, 1},      {"packbits", COMPRESSION_PACKBITS, 1},
    {"lzw", COMPRESSION_LZW, 1},                {"lzw_predictor", COMPRESSION_LZW, 2},
    {"deflate_predictor", COMPRESSION_ADOBE_DEFLATE, 2},
};

std::string folder;
std::map<std::string, std::string> paths;

// Sky, ground and a sun: smooth gradients, flat areas and a band of fine grain, so that
// each compressor finds what it is made for.
std::vector<uint8_t> Picture()
{
    std::vector<uint8_t> rgb(size_t{SIZE} * SIZE * 3);
    uint32_t noise = 12345;
    for (uint32_t y = 0; y < SIZE; ++y)
        for (uint32_t x = 0; x < SIZE; ++x) {
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = &rgb[(size_t{y} * SIZE + x) * 3];
            const int dx = static_cast<int>(x) - 700, dy = static_cast<int>(y) - 200;
            if (dx * dx + dy * dy < 90 * 90) {
                p[0] = 255, p[1] = 230, p[2] = 120;                   // the sun: flat
            } else if (y < 600) {
                p[0] = static_cast<uint8_t>(80 + y / 8), p[1] = static_cast<uint8_t>(140 + y / 10), p[2] = 250; // the sky
            } else {
                const int grain = static_cast<int>((noise >> 28) & 3);   // the ground: grain
                p[0] = static_cast<uint8_t>(60 + (x / 16 % 4) * 10 + grain);
                p[1] = static_cast<uint8_t>(110 + (y - 600) / 8 + grain);
                p[2] = static_cast<uint8_t>(40 + grain);
            }
        }
    return rgb;
}

bool WriteFiles()
{
    char pattern[] = "/tmp/zelvo-tiff-bench-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    folder = pattern;
    const std::vector<uint8_t> rgb = Picture();
    for (const Kind& kind : KINDS) {
        const std::string path = folder + "/" + kind.name + ".tif";
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        if (!tiff) return false;
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, SIZE);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, SIZE);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, kind.compression);
        if (kind.predictor != 1) TIFFSetField(tiff, TIFFTAG_PREDICTOR, kind.predictor);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
        for (uint32_t y = 0; y < SIZE; ++y)
            if (TIFFWriteScanline(tiff, const_cast<uint8_t*>(&rgb[size_t{y} * SIZE * 3]), y, 0) < 0) return false;
        TIFFClose(tiff);
        paths[kind.name] = path;
    }
    return true;
}

// Noise, which LZW cannot shrink: width x 1024 pixels in strips of one row.
bool WriteNoise(const std::string& path, uint32_t width)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, SIZE);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
    std::vector<uint8_t> row(size_t{width} * 3);
    uint32_t noise = 99;
    for (uint32_t y = 0; y < SIZE; ++y) {
        for (uint8_t& b : row) b = static_cast<uint8_t>((noise = noise * 1664525u + 1013904223u) >> 24);
        if (TIFFWriteScanline(tiff, row.data(), y, 0) < 0) return false;
    }
    TIFFClose(tiff);
    return true;
}

// The file with its StripByteCounts entry renamed to a tag no reader knows ("missing"), or
// with every count the file's size ("lying").
bool WithCounts(const std::string& from, const std::string& to, const char* how)
{
    FILE* in = fopen(from.c_str(), "rb");
    if (!in) return false;
    std::vector<uint8_t> b;
    for (int c; (c = fgetc(in)) != EOF;) b.push_back(static_cast<uint8_t>(c));
    fclose(in);
    const auto u16 = [&](size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8); };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (b.size() < 8 || b[0] != 'I') return false;
    const size_t directory = u32(4);
    for (uint32_t i = 0, n = u16(directory); i < n; ++i) {
        const size_t entry = directory + 2 + 12 * i;
        if (u16(entry) != 279) continue;
        if (std::string(how) == "missing") {
            b[entry] = 0xE8, b[entry + 1] = 0xFD;
        } else {
            const int size = u16(entry + 2) == 3 ? 2 : 4;
            const uint64_t lie = std::min<uint64_t>(b.size(), size == 2 ? 0xFFFF : 0xFFFFFFFF);
            for (uint32_t k = 0; k < u32(entry + 4); ++k)
                for (int j = 0; j < size; ++j) b[u32(entry + 8) + size * k + j] = static_cast<uint8_t>(lie >> (8 * j));
        }
    }
    FILE* out = fopen(to.c_str(), "wb");
    if (!out) return false;
    fwrite(b.data(), 1, b.size(), out);
    fclose(out);
    return true;
}

const char* const COUNTS[] = {"true", "missing", "lying"};
const uint32_t NOISE_WIDTHS[] = {1024, 2048}; // about 4 and 8 MB of LZW

std::string CountsName(uint32_t width, const char* how)
{
    return "counts_" + std::to_string(width / 256) + "MB_" + how;
}

bool WriteCountFiles()
{
    for (uint32_t width : NOISE_WIDTHS) {
        const std::string truth = folder + "/" + CountsName(width, "true") + ".tif";
        if (!WriteNoise(truth, width)) return false;
        paths[CountsName(width, "true")] = truth;
        for (const char* how : {"missing", "lying"}) {
            const std::string path = folder + "/" + CountsName(width, how) + ".tif";
            if (!WithCounts(truth, path, how)) return false;
            paths[CountsName(width, how)] = path;
        }
    }
    return true;
}

double FileBytes(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    fseek(f, 0, SEEK_END);
    const double bytes = static_cast<double>(ftell(f));
    fclose(f);
    return bytes;
}

void ZelvoLoad(benchmark::State& state, std::string path)
{
    for (auto _ : state) {
        Image image;
        TiffCodec codec;
        codec.Load(path.c_str(), &image);
        if (image.height != static_cast<int32_t>(SIZE)) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(image.pixels);
    }
    state.counters["file_bytes"] = FileBytes(path);
}

void LibtiffRgba(benchmark::State& state, std::string path)
{
    std::vector<uint32_t> raster(size_t{SIZE} * SIZE);
    for (auto _ : state) {
        TIFF* tiff = TIFFOpen(path.c_str(), "r");
        if (!tiff || !TIFFReadRGBAImage(tiff, SIZE, SIZE, raster.data(), 0)) state.SkipWithError("libtiff failed");
        if (tiff) TIFFClose(tiff);
        benchmark::DoNotOptimize(raster.data());
    }
    state.counters["file_bytes"] = FileBytes(path);
}

} // namespace

int main(int argc, char** argv)
{
    if (!WriteFiles() || !WriteCountFiles()) {
        fprintf(stderr, "tiff_load_bench: could not write the files\n");
        return 1;
    }
    for (const Kind& kind : KINDS) {
        Best(benchmark::RegisterBenchmark((std::string("Zelvo/") + kind.name).c_str(), ZelvoLoad, paths[kind.name]));
        Best(benchmark::RegisterBenchmark((std::string("LibtiffRgba/") + kind.name).c_str(), LibtiffRgba, paths[kind.name]));
    }
    for (uint32_t width : NOISE_WIDTHS)
        for (const char* how : COUNTS)
            Best(benchmark::RegisterBenchmark(("Zelvo/" + CountsName(width, how)).c_str(), ZelvoLoad, paths[CountsName(width, how)]));
    InitializeRepeated(argc, argv, "0.2");
    BestTimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    printf("\nbest times, 1024 x 1024 RGB:\n%-20s %12s %12s %8s\n", "file", "Zelvo", "libtiff RGBA", "ratio");
    for (const Kind& kind : KINDS) {
        const double ours = recorder.seconds[std::string("Zelvo/") + kind.name];
        const double theirs = recorder.seconds[std::string("LibtiffRgba/") + kind.name];
        if (ours > 0 && theirs > 0)
            printf("%-20s %9.2f ms %9.2f ms %7.2fx\n", kind.name, ours * 1e3, theirs * 1e3, theirs / ours);
    }
    printf("\nStripByteCounts missing or lying, LZW noise in strips of one row:\n%-8s %12s %12s %12s %9s %9s\n", "file",
           "true", "missing", "lying", "missing/", "lying/");
    for (uint32_t width : NOISE_WIDTHS) {
        const double truth = recorder.seconds["Zelvo/" + CountsName(width, "true")];
        const double missing = recorder.seconds["Zelvo/" + CountsName(width, "missing")];
        const double lying = recorder.seconds["Zelvo/" + CountsName(width, "lying")];
        if (truth > 0)
            printf("%5.1f MB %9.2f ms %9.2f ms %9.2f ms %8.2fx %8.2fx\n", FileBytes(paths[CountsName(width, "true")]) / 1e6,
                   truth * 1e3, missing * 1e3, lying * 1e3, missing / truth, lying / truth);
    }
    for (const auto& [name, path] : paths) remove(path.c_str());
    rmdir(folder.c_str());
    return 0;
}
