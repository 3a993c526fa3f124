// Loading a 1024 x 1024 RGBA PNG: PngCodec::Load beside the PNG library's own decode of the
// same file into RGBA (libpng's low-level reader, and libspng where it is installed: the choice
// of library the engine reads through). The file is written by libpng before the run, at its
// default compression and filters: sky, ground, a sun, fine grain, an alpha that varies.
#include <benchmark/benchmark.h>

#include <png.h>
#ifdef ZELVO_BENCH_SPNG
#include <spng.h>
#endif

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <files/png_codec.h>

namespace {

constexpr int SIZE = 1024;

const std::string& PictureFile()
{
    static const std::string path = [] {
        const std::string name = "/tmp/zelvo-png-load-bench-" + std::to_string(getpid()) + ".png";
        std::vector<uint8_t> rgba(size_t{SIZE} * SIZE * 4);
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * SIZE + x) * 4];
                const double sun = std::hypot(x - 700.0, y - 250.0);
                const unsigned grain = (x * 2654435761u ^ y * 40503u) >> 28;
                if (sun < 90) { p[0] = 255; p[1] = 230; p[2] = 120; }
                else if (y < 600) { p[0] = static_cast<uint8_t>(60 + y / 6); p[1] = static_cast<uint8_t>(120 + y / 8); p[2] = 230; }
                else { p[0] = static_cast<uint8_t>(70 + grain); p[1] = static_cast<uint8_t>(140 + grain * 2); p[2] = static_cast<uint8_t>(50 + grain); }
                p[3] = static_cast<uint8_t>(y < 512 ? 255 : (x * 255) / SIZE);
            }
        }
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = SIZE;
        image.height = SIZE;
        image.format = PNG_FORMAT_RGBA;
        png_image_write_to_file(&image, name.c_str(), 0, rgba.data(), 0, nullptr);
        atexit([] { remove(PictureFile().c_str()); });
        return name;
    }();
    return path;
}

void EngineLoad(benchmark::State& state)
{
    const std::string& path = PictureFile();
    for (auto _ : state) {
        Image image;
        PngCodec codec;
        codec.Load(path.c_str(), &image);
        if (!codec.done) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(image.pixels);
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}
BENCHMARK(EngineLoad)->Name("PngLoad/engine PngCodec::Load")->Unit(benchmark::kMillisecond);

// libpng's low-level reader into one RGBA buffer made outside the loop, from the file.
void LibpngRead(benchmark::State& state)
{
    const std::string& path = PictureFile();
    std::vector<uint8_t> rgba(size_t{SIZE} * SIZE * 4);
    std::vector<png_bytep> rows(SIZE);
    for (int y = 0; y < SIZE; ++y) rows[y] = &rgba[static_cast<size_t>(y) * SIZE * 4];
    for (auto _ : state) {
        FILE* file = fopen(path.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) state.SkipWithError("libpng failed");
        png_init_io(png, file);
        png_read_info(png, info);
        png_set_expand(png);
        png_set_strip_16(png);
        png_read_update_info(png, info);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(file);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}
BENCHMARK(LibpngRead)->Name("PngLoad/peer libpng read")->Unit(benchmark::kMillisecond);

#ifdef ZELVO_BENCH_SPNG
// libspng's decode into one RGBA buffer made outside the loop, from the file.
void SpngDecode(benchmark::State& state)
{
    const std::string& path = PictureFile();
    std::vector<uint8_t> rgba(size_t{SIZE} * SIZE * 4);
    for (auto _ : state) {
        FILE* file = fopen(path.c_str(), "rb");
        spng_ctx* ctx = spng_ctx_new(0);
        spng_set_png_file(ctx, file);
        if (spng_decode_image(ctx, rgba.data(), rgba.size(), SPNG_FMT_RGBA8, 0) != 0) state.SkipWithError("libspng failed");
        spng_ctx_free(ctx);
        fclose(file);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}
BENCHMARK(SpngDecode)->Name("PngLoad/peer libspng decode")->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
