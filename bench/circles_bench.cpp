// The circles benchmark's frame beside the same frame written for SDL2, in one run: 600 frames
// of clearing an 800 x 500 RGB565 view, drawing the 32 x 32 ball (transparent outside) at 100
// places that drift as the benchmark's circles drift, and copying the view to the screen.
//
// - Zelvo: a started engine in this process (headless device): ViewLock, ClearView, 100
//   DrawMasked, ViewUnlock, and ViewUpdate's windowed BltFast to the primary surface.
// - SDL2: SDL_FillRect of an RGB565 surface, 100 SDL_BlitSurface of the sprite with colour key
//   0 and SDL_RLEACCEL, and SDL_BlitSurface of the view to a second RGB565 surface.
// - Bound: the same bytes at memory speed: memset of the view, one memcpy of each sprite's
//   visible pixels into it (as one block where the sprite lies), memcpy of the view to a
//   second buffer.
//
// One iteration is the whole 600 frames from the same start; frames per second are items per
// second. The summary compares the best of interleaved repetitions.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <files/tiff_codec.h>
#include <zelvo.h>

#include "../demo/circles/circle_list.h"

#include "best_time.h"

namespace {

constexpr int FRAMES = FRAME_LIMIT;

// What of a frame runs: the whole frame, or one of its three parts for the breakdown.
enum Part { CLEAR = 1, SPRITES = 2, COPY = 4, WHOLE = CLEAR | SPRITES | COPY };

Circle start[CIRCLE_COUNT];
Image sprite;

void StartPositions()
{
    SeedRandom(20261222);
    for (Circle& c : start) {
        const int32_t r1 = NextRandom(), r2 = NextRandom(), r3 = NextRandom(), r4 = NextRandom();
        c = CircleFromRandom(r1, r2, r3, r4);
    }
}

void Move(Circle* circles)
{
    for (int i = 0; i < CIRCLE_COUNT; ++i) {
        circles[i].x = circles[i].x + circles[i].dx;
        circles[i].y = circles[i].y + circles[i].dy;
    }
}

void ZelvoFrames(benchmark::State& state, int part)
{
    // A frame that is not presented would not be the same work.
    if (Zelvo.status != INIT_OK || !Zelvo.active || GetForegroundWindow() != Zelvo.window) {
        state.SkipWithError("the engine did not start, or its window is not in the foreground");
        return;
    }
    for (auto _ : state) {
        Circle circles[CIRCLE_COUNT];
        std::copy(start, start + CIRCLE_COUNT, circles);
        for (int frame = 0; frame < FRAMES; ++frame) {
            Zelvo.ViewLock();
            if (part & CLEAR) Zelvo.ClearView();
            if (part & SPRITES)
                for (const Circle& c : circles)
                    Zelvo.DrawMasked(static_cast<int32_t>(c.x), static_cast<int32_t>(c.y), &sprite);
            Zelvo.ViewUnlock();
            if (part & COPY) Zelvo.ViewUpdate();
            Move(circles);
        }
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
}

SDL_Surface* sdlView = nullptr;
SDL_Surface* sdlScreen = nullptr;
SDL_Surface* sdlSprite = nullptr;

void SdlFrames(benchmark::State& state, int part)
{
    for (auto _ : state) {
        Circle circles[CIRCLE_COUNT];
        std::copy(start, start + CIRCLE_COUNT, circles);
        for (int frame = 0; frame < FRAMES; ++frame) {
            if (part & CLEAR) SDL_FillRect(sdlView, nullptr, 0);
            if (part & SPRITES)
                for (const Circle& c : circles) {
                    SDL_Rect at = {static_cast<int>(c.x), static_cast<int>(c.y), 0, 0};
                    SDL_BlitSurface(sdlSprite, nullptr, sdlView, &at);
                }
            if (part & COPY) SDL_BlitSurface(sdlView, nullptr, sdlScreen, nullptr);
            Move(circles);
        }
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
}

std::vector<uint16_t> boundView(VIEW_WIDTH * VIEW_HEIGHT), boundScreen(VIEW_WIDTH * VIEW_HEIGHT);

void BoundFrames(benchmark::State& state, int part)
{
    const uint16_t* pixels = sprite.Pixels16();
    const int w = sprite.width, h = sprite.height;
    for (auto _ : state) {
        Circle circles[CIRCLE_COUNT];
        std::copy(start, start + CIRCLE_COUNT, circles);
        for (int frame = 0; frame < FRAMES; ++frame) {
            if (part & CLEAR) memset(boundView.data(), 0, boundView.size() * 2);
            for (const Circle& c : circles) {
                if (!(part & SPRITES)) break;
                const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
                const int left = std::max(x, 0), right = std::min(x + w, VIEW_WIDTH);
                const int top = std::max(y, 0), bottom = std::min(y + h, VIEW_HEIGHT);
                if (left >= right || top >= bottom) continue;
                // The visible pixels in one block, where the sprite lies.
                const size_t count = static_cast<size_t>(right - left) * (bottom - top);
                const size_t at = std::min(static_cast<size_t>(top) * VIEW_WIDTH + left, boundView.size() - count);
                memcpy(&boundView[at], pixels, count * 2);
            }
            if (part & COPY) memcpy(boundScreen.data(), boundView.data(), boundView.size() * 2);
            benchmark::ClobberMemory();
            Move(circles);
        }
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
}

} // namespace

// The engine calls the game's hooks only from WinMain, which this program does not run.
void initialize() {}
void playFrame() {}

int main(int argc, char** argv)
{
    SDL_SetMainReady();
    setenv("ZELVO_DEVICE", "headless", 1);
    Zelvo.SetInstance(nullptr, SW_SHOWDEFAULT); // as the process entry hands it to WinMain
    Zelvo.Initialize(false, VIEW_WIDTH, VIEW_HEIGHT);
    TiffCodec().LoadImage(ZELVO_SOURCE_DIR "/demo/circles/circle.tif", &sprite, DRAW_MASKED);
    if (!sprite.pixels) {
        fprintf(stderr, "circles_bench: no sprite\n");
        return 1;
    }
    StartPositions();

    sdlView = SDL_CreateRGBSurfaceWithFormat(0, VIEW_WIDTH, VIEW_HEIGHT, 16, SDL_PIXELFORMAT_RGB565);
    sdlScreen = SDL_CreateRGBSurfaceWithFormat(0, VIEW_WIDTH, VIEW_HEIGHT, 16, SDL_PIXELFORMAT_RGB565);
    sdlSprite = SDL_CreateRGBSurfaceWithFormatFrom(sprite.Pixels16(), sprite.width, sprite.height, 16, sprite.width * 2,
                                                   SDL_PIXELFORMAT_RGB565);
    SDL_SetColorKey(sdlSprite, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(sdlSprite, 1);

    const std::pair<const char*, int> parts[] = {{"", WHOLE}, {"/clear", CLEAR}, {"/sprites", SPRITES}, {"/copy", COPY}};
    for (const auto& [suffix, part] : parts) {
        Best(benchmark::RegisterBenchmark((std::string("Zelvo_frames") + suffix).c_str(), ZelvoFrames, part));
        Best(benchmark::RegisterBenchmark((std::string("SDL2_rle_frames") + suffix).c_str(), SdlFrames, part));
        Best(benchmark::RegisterBenchmark((std::string("memory_bound_frames") + suffix).c_str(), BoundFrames, part));
    }

    InitializeRepeated(argc, argv, "0.2");
    BestTimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    const auto fps = [&](const char* name) {
        auto it = recorder.seconds.find(name);
        return it == recorder.seconds.end() || it->second <= 0 ? 0.0 : FRAMES / it->second;
    };
    const double zelvo = fps("Zelvo_frames"), sdl = fps("SDL2_rle_frames"), bound = fps("memory_bound_frames");
    printf("\nCircles frames (clear, 100 masked sprites, copy to the screen), best of the runs:\n");
    printf("  Zelvo            %9.0f frames/s\n", zelvo);
    printf("  SDL2 RLE         %9.0f frames/s\n", sdl);
    printf("  memory bound     %9.0f frames/s\n", bound);
    if (zelvo > 0 && sdl > 0)
        printf("  Zelvo / SDL2     %9.2f  [>= 3.00] %s\n", zelvo / sdl, zelvo / sdl >= 3.0 ? "met" : "NOT MET");
    if (zelvo > 0 && bound > 0)
        printf("  Zelvo / bound    %9.2f  [>= 0.75] %s\n", zelvo / bound, zelvo / bound >= 0.75 ? "met" : "NOT MET");
    if (sdl > 0 && bound > 0) printf("  bound / SDL2     %9.2f  (the most any frame of these bytes can gain)\n", bound / sdl);
    const auto micro = [&](const std::string& name) {
        auto it = recorder.seconds.find(name);
        return it == recorder.seconds.end() ? 0.0 : it->second / FRAMES * 1e6;
    };
    printf("\nPer frame, microseconds (a part alone: the frame's loop with only that part):\n");
    printf("  %-10s %8s %8s %8s\n", "part", "Zelvo", "SDL2", "bound");
    for (const auto& [suffix, part] : parts) {
        (void)part;
        printf("  %-10s %8.1f %8.1f %8.1f\n", *suffix ? suffix + 1 : "frame", micro(std::string("Zelvo_frames") + suffix),
               micro(std::string("SDL2_rle_frames") + suffix), micro(std::string("memory_bound_frames") + suffix));
    }
    benchmark::Shutdown();
    SDL_FreeSurface(sdlSprite);
    SDL_FreeSurface(sdlScreen);
    SDL_FreeSurface(sdlView);
    Zelvo.CleanUp();
    return 0;
}
