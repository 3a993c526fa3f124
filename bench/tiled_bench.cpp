// DrawTiled over an 800 x 500 view with a 100 x 100 tile (9 x 6 = 54 tiles, the last column and
// row clipped away), beside the same 54 DrawSolid calls made directly and a memcpy of the
// view's 800 000 bytes, which is the least any way of covering the view must move.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <draw/image.h>
#include <engine/rerev.h>

namespace {

const int32_t WIDTH = 800, HEIGHT = 500;

struct View {
    std::vector<uint16_t> back, copy;
    Image tile;

    View() : back(WIDTH * HEIGHT, 0), copy(WIDTH * HEIGHT, 0)
    {
        Zelvo.backBits = reinterpret_cast<uint8_t*>(back.data());
        Zelvo.viewWidth = WIDTH;
        Zelvo.viewHeight = HEIGHT;
        Zelvo.pitchBytes = WIDTH * 2;
        Zelvo.SetClip(0, 0, WIDTH - 1, HEIGHT - 1);
        Zelvo.drawTable.drawSolid = slot::DrawSolid;
        tile.CreateBlank(100, 100, DRAW_SOLID);
        for (int32_t i = 0; i < 100 * 100; ++i) tile.Pixels16()[i] = static_cast<uint16_t>(i * 40503u);
    }
};

void BM_DrawTiled(benchmark::State& state)
{
    View view;
    int32_t offset = 0;
    for (auto _ : state) {
        Zelvo.DrawTiled(offset, 0, &view.tile); // a multiple of the tile: 54 tiles every time
        offset += 100;
        if (offset > 10000) offset = 0;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT * 2);
}

void BM_FiftyFourDrawSolid(benchmark::State& state)
{
    View view;
    for (auto _ : state) {
        for (int32_t y = 0; y <= 500; y += 100)
            for (int32_t x = 0; x <= 800; x += 100) Zelvo.DrawSolid(x, y, &view.tile);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT * 2);
}

void BM_MemcpyOfTheView(benchmark::State& state)
{
    View view;
    for (auto _ : state) {
        memcpy(view.back.data(), view.copy.data(), WIDTH * HEIGHT * 2);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT * 2);
}

} // namespace

BENCHMARK(BM_DrawTiled);
BENCHMARK(BM_FiftyFourDrawSolid);
BENCHMARK(BM_MemcpyOfTheView);

BENCHMARK_MAIN();
