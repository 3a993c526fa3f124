// RotateScale of a 64 x 64 prepared image into a 64 x 64 destination, beside a nearest-neighbour
// rotation written the obvious way: for every destination pixel, the inverse rotation and scale
// of its position (sine and cosine taken once per call), a bounds test and a read. Both fill the
// same planes (colour only for a masked image; colour and alpha for an alpha image).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include <draw/image.h>

namespace {

const float ANGLE = 30.0f;
const float SCALE = 1.3f;

void Prepare(Image& source, Image& destination, int32_t purpose)
{
    source.CreateBlank(64, 64, purpose);
    destination.CreateBlank(64, 64, purpose);
    for (int32_t i = 0; i < 64 * 64; ++i) {
        source.Pixels16()[i] = static_cast<uint16_t>(i * 2654435761u >> 16) | 1;
        if (source.alpha) source.alpha[i] = static_cast<uint8_t>(i * 37);
    }
    if (purpose == DRAW_MASKED) {
        free(source.alpha);
        source.alpha = nullptr;
    }
}

template <class Value>
void NaivePlane(const Value* source, int32_t sw, int32_t sh, Value* destination, int32_t dw, int32_t dh,
                float angle, float scale, Value blank)
{
    const float radians = angle * 3.14159265f / 180.0f;
    const float c = std::cos(radians) / scale, s = std::sin(radians) / scale;
    const float sourceCentreX = sw / 2.0f, sourceCentreY = sh / 2.0f;
    for (int32_t i = 0; i < dh; ++i)
        for (int32_t j = 0; j < dw; ++j) {
            const float u = j - dw / 2.0f, v = i - dh / 2.0f;
            const float x = sourceCentreX + u * c - v * s;
            const float y = sourceCentreY + u * s + v * c;
            destination[i * dw + j] = (x >= 0 && x < sw && y >= 0 && y < sh)
                                          ? source[static_cast<int32_t>(y) * sw + static_cast<int32_t>(x)]
                                          : blank;
        }
}

void NaiveRotate(Image& source, Image& destination, float angle, float scale)
{
    NaivePlane<uint16_t>(source.Pixels16(), source.width, source.height, destination.Pixels16(), destination.width,
                         destination.height, angle, scale, 0);
    if (source.alpha && destination.alpha)
        NaivePlane<uint8_t>(source.alpha, source.width, source.height, destination.alpha, destination.width,
                            destination.height, angle, scale, 255);
}

void BM_RotateScale(benchmark::State& state)
{
    Image source, destination;
    Prepare(source, destination, static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        source.RotateScale(&destination, ANGLE, SCALE);
        benchmark::DoNotOptimize(destination.pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}

void BM_NaiveRotation(benchmark::State& state)
{
    Image source, destination;
    Prepare(source, destination, static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        NaiveRotate(source, destination, ANGLE, SCALE);
        benchmark::DoNotOptimize(destination.pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}

} // namespace

// Argument: the load purpose (2 masked: colour plane only; 3 alpha: colour and alpha planes).
BENCHMARK(BM_RotateScale)->Arg(DRAW_MASKED)->Arg(DRAW_ALPHA);
BENCHMARK(BM_NaiveRotation)->Arg(DRAW_MASKED)->Arg(DRAW_ALPHA);

BENCHMARK_MAIN();
