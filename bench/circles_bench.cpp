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
//
// Then a scaling table: the same frame with 100, 1,000 and 10,000 sprites, in the 800 x 500
// view and in a 1920 x 1080 one, the three ways side by side, and a fourth: Zelvo with the
// sprites as one list for DrawImages, kept beside the circles and placed again after each move.
// The engine starts once per process, so the 1920 x 1080 rows come from this program run again
// with --view=1920x1080 (which measures only the scaling rows of that view and prints them as
// "scaling ..." lines).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <unistd.h>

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
const int SPRITE_COUNTS[] = {100, 1000, 10000};
constexpr int MOST_SPRITES = 10000;

// What of a frame runs: the whole frame, or one of its three parts for the breakdown.
enum Part { CLEAR = 1, SPRITES = 2, COPY = 4, WHOLE = CLEAR | SPRITES | COPY };

int viewW = VIEW_WIDTH, viewH = VIEW_HEIGHT;
std::vector<Circle> start;
Image sprite;

// The benchmark's own scattering (for 800 x 500 and the first 100 circles exactly the circles'
// start), over a view of any size.
void StartPositions()
{
    SeedRandom(20261222);
    start.resize(MOST_SPRITES);
    for (Circle& c : start) {
        const int32_t r1 = NextRandom(), r2 = NextRandom(), r3 = NextRandom(), r4 = NextRandom();
        c = CircleFromRandom(r1, r2, r3, r4);
        c.x = static_cast<float>((r1 * viewW) / 32767);
        c.y = static_cast<float>((r2 * viewH) / 32767);
    }
}

void Move(std::vector<Circle>& circles)
{
    for (Circle& c : circles) {
        c.x = c.x + c.dx;
        c.y = c.y + c.dy;
    }
}

// The sprites' list for DrawImages, kept beside the circles as a game keeps its sprites' places.
void Place(const std::vector<Circle>& circles, std::vector<ImageAt>& entries)
{
    entries.resize(circles.size());
    for (size_t i = 0; i < circles.size(); ++i)
        entries[i] = {static_cast<int32_t>(circles[i].x), static_cast<int32_t>(circles[i].y), &sprite};
}

// The sprites through DrawMasked one call each, or (list) as one list for DrawImages, placed
// again after each move.
void ZelvoFrames(benchmark::State& state, int part, int count, bool list)
{
    // A frame that is not presented would not be the same work.
    if (Zelvo.status != INIT_OK || !Zelvo.active || GetForegroundWindow() != Zelvo.window) {
        state.SkipWithError("the engine did not start, or its window is not in the foreground");
        return;
    }
    std::vector<ImageAt> entries;
    for (auto _ : state) {
        std::vector<Circle> circles(start.begin(), start.begin() + count);
        if (list) Place(circles, entries);
        for (int frame = 0; frame < FRAMES; ++frame) {
            Zelvo.ViewLock();
            if (part & CLEAR) Zelvo.ClearView();
            if ((part & SPRITES) && list)
                Zelvo.DrawImages(entries.data(), static_cast<int32_t>(entries.size()));
            else if (part & SPRITES)
                for (const Circle& c : circles)
                    Zelvo.DrawMasked(static_cast<int32_t>(c.x), static_cast<int32_t>(c.y), &sprite);
            Zelvo.ViewUnlock();
            if (part & COPY) Zelvo.ViewUpdate();
            Move(circles);
            if (list) Place(circles, entries);
        }
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
}

SDL_Surface* sdlView = nullptr;
SDL_Surface* sdlScreen = nullptr;
SDL_Surface* sdlSprite = nullptr;

void SdlFrames(benchmark::State& state, int part, int count)
{
    for (auto _ : state) {
        std::vector<Circle> circles(start.begin(), start.begin() + count);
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

std::vector<uint16_t> boundView, boundScreen;

void BoundFrames(benchmark::State& state, int part, int count)
{
    const uint16_t* pixels = sprite.Pixels16();
    const int w = sprite.width, h = sprite.height;
    for (auto _ : state) {
        std::vector<Circle> circles(start.begin(), start.begin() + count);
        for (int frame = 0; frame < FRAMES; ++frame) {
            if (part & CLEAR) memset(boundView.data(), 0, boundView.size() * 2);
            for (const Circle& c : circles) {
                if (!(part & SPRITES)) break;
                const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
                const int left = std::max(x, 0), right = std::min(x + w, viewW);
                const int top = std::max(y, 0), bottom = std::min(y + h, viewH);
                if (left >= right || top >= bottom) continue;
                // The visible pixels in one block, where the sprite lies.
                const size_t n = static_cast<size_t>(right - left) * (bottom - top);
                const size_t at = std::min(static_cast<size_t>(top) * viewW + left, boundView.size() - n);
                memcpy(&boundView[at], pixels, n * 2);
            }
            if (part & COPY) memcpy(boundScreen.data(), boundView.data(), boundView.size() * 2);
            benchmark::ClobberMemory();
            Move(circles);
        }
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
}

std::string ScalingName(const char* way, int count)
{
    return std::string("scaling/") + way + "/" + std::to_string(viewW) + "x" + std::to_string(viewH) + "/" +
           std::to_string(count);
}

// One row of the scaling table: microseconds a frame for the ways.
struct ScalingRow {
    int width, height, count;
    double zelvo, sdl, bound, zelvoList;
};

// This program run again for another view; its "scaling" lines give that view's rows.
std::vector<ScalingRow> RowsOfAnotherView(const char* view, int argc, char** argv)
{
    std::vector<ScalingRow> rows;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return rows;
    self[length] = 0;
    std::string command = std::string("'") + self + "' --view=" + view + " --benchmark_color=false";
    for (int i = 1; i < argc; ++i) command += std::string(" '") + argv[i] + "'";
    command += " 2>&1";
    fprintf(stderr, "circles_bench: measuring the %s view in a second run...\n", view);
    FILE* child = popen(command.c_str(), "r");
    if (!child) return rows;
    char line[512];
    while (fgets(line, sizeof line, child)) {
        ScalingRow row;
        const char* at = strstr(line, "scaling ");
        if (at && sscanf(at, "scaling %d %d %d %lf %lf %lf %lf", &row.width, &row.height, &row.count, &row.zelvo,
                         &row.sdl, &row.bound, &row.zelvoList) == 7)
            rows.push_back(row);
    }
    pclose(child);
    if (rows.empty()) fprintf(stderr, "circles_bench: the %s run gave no numbers\n", view);
    return rows;
}

} // namespace

// The engine calls the game's hooks only from WinMain, which this program does not run.
void initialize() {}
void playFrame() {}

int main(int argc, char** argv)
{
    // --view=WxH: only the scaling rows of that view, printed as "scaling" lines.
    bool scalingOnly = false;
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && strncmp(argv[i], "--view=", 7) == 0 && sscanf(argv[i] + 7, "%dx%d", &viewW, &viewH) == 2) {
            scalingOnly = true;
            continue;
        }
        arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);

    SDL_SetMainReady();
    setenv("ZELVO_DEVICE", "headless", 1);
    // The headless desktop (1024 x 768) holds the 800 x 500 window; a larger view gets a desktop
    // it fits in.
    if (viewW > 1000 || viewH > 700) setenv("ZELVO_DESKTOP", "2560x1440x16", 1);
    Zelvo.SetInstance(nullptr, SW_SHOWDEFAULT); // as the process entry hands it to WinMain
    Zelvo.Initialize(false, viewW, viewH);
    TiffCodec().LoadImage(ZELVO_SOURCE_DIR "/demo/circles/circle.tif", &sprite, DRAW_MASKED);
    if (!sprite.pixels) {
        fprintf(stderr, "circles_bench: no sprite\n");
        return 1;
    }
    StartPositions();
    boundView.assign(static_cast<size_t>(viewW) * viewH, 0);
    boundScreen.assign(static_cast<size_t>(viewW) * viewH, 0);

    sdlView = SDL_CreateRGBSurfaceWithFormat(0, viewW, viewH, 16, SDL_PIXELFORMAT_RGB565);
    sdlScreen = SDL_CreateRGBSurfaceWithFormat(0, viewW, viewH, 16, SDL_PIXELFORMAT_RGB565);
    sdlSprite = SDL_CreateRGBSurfaceWithFormatFrom(sprite.Pixels16(), sprite.width, sprite.height, 16, sprite.width * 2,
                                                   SDL_PIXELFORMAT_RGB565);
    SDL_SetColorKey(sdlSprite, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(sdlSprite, 1);

    const std::pair<const char*, int> parts[] = {{"", WHOLE}, {"/clear", CLEAR}, {"/sprites", SPRITES}, {"/copy", COPY}};
    if (!scalingOnly)
        for (const auto& [suffix, part] : parts) {
            Best(benchmark::RegisterBenchmark((std::string("Zelvo_frames") + suffix).c_str(), ZelvoFrames, part, CIRCLE_COUNT, false));
            Best(benchmark::RegisterBenchmark((std::string("SDL2_rle_frames") + suffix).c_str(), SdlFrames, part, CIRCLE_COUNT));
            Best(benchmark::RegisterBenchmark((std::string("memory_bound_frames") + suffix).c_str(), BoundFrames, part, CIRCLE_COUNT));
        }
    // The whole frame with more sprites (the 100 of the 800 x 500 view are the frames above), and
    // with every count the sprites as one list.
    for (int n : SPRITE_COUNTS) {
        Best(benchmark::RegisterBenchmark(ScalingName("Zelvo_list", n).c_str(), ZelvoFrames, WHOLE, n, true));
        if (!scalingOnly && n == CIRCLE_COUNT) continue;
        Best(benchmark::RegisterBenchmark(ScalingName("Zelvo", n).c_str(), ZelvoFrames, WHOLE, n, false));
        Best(benchmark::RegisterBenchmark(ScalingName("SDL2_rle", n).c_str(), SdlFrames, WHOLE, n));
        Best(benchmark::RegisterBenchmark(ScalingName("memory_bound", n).c_str(), BoundFrames, WHOLE, n));
    }

    InitializeRepeated(count, arguments.data(), "0.2");
    BestTimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    const auto micro = [&](const std::string& name) {
        auto it = recorder.seconds.find(name);
        return it == recorder.seconds.end() ? 0.0 : it->second / FRAMES * 1e6;
    };
    std::vector<ScalingRow> scaling;
    for (int n : SPRITE_COUNTS) {
        const bool main = !scalingOnly && n == CIRCLE_COUNT;
        scaling.push_back({viewW, viewH, n, micro(main ? "Zelvo_frames" : ScalingName("Zelvo", n)),
                           micro(main ? "SDL2_rle_frames" : ScalingName("SDL2_rle", n)),
                           micro(main ? "memory_bound_frames" : ScalingName("memory_bound", n)),
                           micro(ScalingName("Zelvo_list", n))});
    }
    if (scalingOnly) {
        for (const ScalingRow& r : scaling)
            printf("scaling %d %d %d %.3f %.3f %.3f %.3f\n", r.width, r.height, r.count, r.zelvo, r.sdl, r.bound,
                   r.zelvoList);
    } else {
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
        printf("\nPer frame, microseconds (a part alone: the frame's loop with only that part):\n");
        printf("  %-10s %8s %8s %8s\n", "part", "Zelvo", "SDL2", "bound");
        for (const auto& [suffix, part] : parts) {
            (void)part;
            printf("  %-10s %8.1f %8.1f %8.1f\n", *suffix ? suffix + 1 : "frame", micro(std::string("Zelvo_frames") + suffix),
                   micro(std::string("SDL2_rle_frames") + suffix), micro(std::string("memory_bound_frames") + suffix));
        }
        fflush(stdout);
    }
    benchmark::Shutdown();
    SDL_FreeSurface(sdlSprite);
    SDL_FreeSurface(sdlScreen);
    SDL_FreeSurface(sdlView);
    Zelvo.CleanUp();

    if (!scalingOnly) {
        for (const ScalingRow& r : RowsOfAnotherView("1920x1080", argc, argv)) scaling.push_back(r);
        printf("\nScaling: the whole frame, microseconds, best of the runs (Zelvo / SDL2 and Zelvo / bound in "
               "frames per second;\n  list: the sprites drawn as one list by DrawImages):\n");
        printf("  %-10s %8s %10s %10s %10s %8s %8s %10s %8s\n", "view", "sprites", "Zelvo", "SDL2 RLE", "bound", "/SDL2",
               "/bound", "list", "/bound");
        for (const ScalingRow& r : scaling) {
            const std::string view = std::to_string(r.width) + "x" + std::to_string(r.height);
            printf("  %-10s %8d %10.1f %10.1f %10.1f %8.2f %8.2f %10.1f %8.2f\n", view.c_str(), r.count, r.zelvo, r.sdl,
                   r.bound, r.zelvo > 0 ? r.sdl / r.zelvo : 0.0, r.zelvo > 0 ? r.bound / r.zelvo : 0.0, r.zelvoList,
                   r.zelvoList > 0 ? r.bound / r.zelvoList : 0.0);
        }
    }
    return 0;
}
