// Presenting an 800 x 500 window, the largest cost of a windowed frame: the engine's path
// (IDirectDrawSurface::BltFast of the back buffer to the client area on the primary surface,
// which the SDL device then shows) beside SDL's own ways of showing the same 16-bit picture
// in a window of the same size, in one run.
//
//   bench/run-present-bench build/default/bin/present_bench
//
// Runs only with the SDL device and an X server (DISPLAY); the script starts Xvfb at depth 16.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <ddraw.h>
#include <platform/devices/device.h>
#include <platform/testing/testing.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 500;

void FillPicture(uint16_t* pixels, int pitchPixels, int frame)
{
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            pixels[y * pitchPixels + x] = static_cast<uint16_t>((x * 37) ^ (y * 1129) ^ frame);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

bool OnTheSdlDevice(benchmark::State& state)
{
    if (strcmp(zelvo::platform::CurrentDevice().Name(), "sdl") != 0) {
        state.SkipWithError("needs the SDL device and an X server (run bench/run-present-bench)");
        return false;
    }
    return true;
}

// The engine's windowed presentation: one BltFast to the client area's place on the primary.
void ZelvoBltFastToWindow(benchmark::State& state)
{
    if (!OnTheSdlDevice(state)) return;
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = "Bench";
        RegisterClassA(&windowClass);
        registered = true;
    }
    HWND window = CreateWindowExA(0, "Bench", "", WS_SYSMENU, 100, 100, WIDTH + 8, HEIGHT + 32, nullptr, nullptr,
                                  nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    LPDIRECTDRAW dd = nullptr;
    DirectDrawCreate(nullptr, &dd, nullptr);
    dd->SetCooperativeLevel(window, DDSCL_NORMAL);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    LPDIRECTDRAWSURFACE primary = nullptr, back = nullptr;
    dd->CreateSurface(&desc, &primary, nullptr);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = WIDTH;
    desc.dwHeight = HEIGHT;
    dd->CreateSurface(&desc, &back, nullptr);
    back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    FillPicture(static_cast<uint16_t*>(desc.lpSurface), desc.lPitch / 2, 0);
    back->Unlock(nullptr);
    POINT at = {0, 0};
    ClientToScreen(window, &at);
    MSG msg;
    for (auto _ : state) {
        if (primary->BltFast(at.x, at.y, back, nullptr, DDBLTFAST_WAIT) != DD_OK) {
            state.SkipWithError("BltFast failed");
            break;
        }
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); // the main loop's look at the queue
    }
    state.SetItemsProcessed(state.iterations());
    back->Release();
    primary->Release();
    dd->Release();
    DestroyWindow(window);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

// SDL's window surface: the picture blitted in (same format: a row copy), then shown.
void SdlWindowSurface(benchmark::State& state)
{
    if (!OnTheSdlDevice(state)) return;
    SDL_Window* window = SDL_CreateWindow("bench", 100, 100, WIDTH, HEIGHT, SDL_WINDOW_SHOWN);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 16, SDL_PIXELFORMAT_RGB565);
    FillPicture(static_cast<uint16_t*>(picture->pixels), picture->pitch / 2, 0);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    state.counters["window_surface_is_565"] = surface->format->format == SDL_PIXELFORMAT_RGB565;
    for (auto _ : state) {
        surface = SDL_GetWindowSurface(window);
        SDL_BlitSurface(picture, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(window);
        SDL_PumpEvents();
    }
    state.SetItemsProcessed(state.iterations());
    SDL_FreeSurface(picture);
    SDL_DestroyWindow(window);
}

// SDL's window surface as SDL makes it by default where a renderer exists: a texture behind it.
void SdlWindowSurfaceAccelerated(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    SdlWindowSurface(state);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// SDL's renderer with a streaming texture, without vsync.
void SdlStreamingTexture(benchmark::State& state)
{
    if (!OnTheSdlDevice(state)) return;
    SDL_Window* window = SDL_CreateWindow("bench", 100, 100, WIDTH, HEIGHT, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, WIDTH, HEIGHT);
    std::vector<uint16_t> picture(WIDTH * HEIGHT);
    FillPicture(picture.data(), WIDTH, 0);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name);
    for (auto _ : state) {
        SDL_UpdateTexture(texture, nullptr, picture.data(), WIDTH * 2);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        SDL_PumpEvents();
    }
    state.SetItemsProcessed(state.iterations());
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

BENCHMARK(ZelvoBltFastToWindow)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(SdlWindowSurface)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(SdlWindowSurfaceAccelerated)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(SdlStreamingTexture)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
// The two closest paths once more, so the order of the runs does not decide the comparison.
BENCHMARK(SdlWindowSurface)->Name("SdlWindowSurface/again")->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(ZelvoBltFastToWindow)->Name("ZelvoBltFastToWindow/again")->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
