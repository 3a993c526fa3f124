// Frame pacing in real time: a started engine (headless device, 800 x 500 window) runs frames
// of clearing the view and presenting it, with SetFrameRate(n) for several n, and beside it the
// same frame paced the ways a game does without the engine's help: SDL2's SDL_Delay to the
// next frame's time, and a busy wait on the performance counter.
//
// Each run is one second of frames (n frames at n a second; the unpaced run 2000 frames). It
// reports, measured on the real clock, the frames a second held, the longest frame, and the
// CPU time a frame of the game's thread and of the whole process (with the headless device's
// audio thread): the engine's sleep should cost next to nothing, a busy wait a whole core.
//
//   build/default/bin/frame_rate_bench
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>
#include <string>

#include <zelvo.h>

namespace {

constexpr int32_t VIEW_WIDTH = 800, VIEW_HEIGHT = 500;

double CpuSeconds(clockid_t clock)
{
    timespec t = {};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

void Frame()
{
    if (Zelvo.ViewLock()) {
        Zelvo.ClearView();
        Zelvo.ViewUnlock();
    }
}

enum Pacing { ENGINE, SDL_DELAY, BUSY_WAIT };

struct Result {
    std::string name;
    double framesPerSecond = 0, threadMicroseconds = 0, processMicroseconds = 0, longestMilliseconds = 0;
};
std::vector<Result> results;

void Paced(benchmark::State& state, const std::string& name, Pacing pacing, int rate)
{
    Zelvo.SetFrameRate(pacing == ENGINE ? rate : 0);
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = rate > 0 ? frequency / rate : 0;
    Uint64 due = SDL_GetPerformanceCounter();
    Zelvo.ViewUpdate(); // the schedule starts here
    const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    auto last = std::chrono::steady_clock::now();
    const auto start = last;
    double longest = 0;
    for (auto _ : state) {
        Frame();
        if (pacing == SDL_DELAY) {
            due += period;
            const Uint64 now = SDL_GetPerformanceCounter();
            if (now < due) SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency));
        } else if (pacing == BUSY_WAIT) {
            due += period;
            while (SDL_GetPerformanceCounter() < due) {
            }
        }
        Zelvo.ViewUpdate();
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    const double seconds = std::chrono::duration<double>(last - start).count();
    const double frames = static_cast<double>(state.iterations());
    Result result;
    result.name = name;
    result.framesPerSecond = frames / seconds;
    result.threadMicroseconds = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart) / frames * 1e6;
    result.processMicroseconds = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) / frames * 1e6;
    result.longestMilliseconds = longest;
    results.push_back(result);
    state.counters["frames_per_second"] = result.framesPerSecond;
    state.counters["cpu_us_per_frame"] = result.threadMicroseconds;
    state.counters["process_cpu_us_per_frame"] = result.processMicroseconds;
    state.counters["longest_ms"] = result.longestMilliseconds;
    Zelvo.SetFrameRate(0);
}

} // namespace

// The engine calls the game's hooks only from WinMain, which this program does not run.
void initialize() {}
void playFrame() {}

int main(int argc, char** argv)
{
    SDL_SetMainReady();
    setenv("ZELVO_DEVICE", "headless", 1);
    Zelvo.SetInstance(nullptr, SW_SHOWDEFAULT);
    Zelvo.Initialize(false, VIEW_WIDTH, VIEW_HEIGHT);
    if (Zelvo.GetStatus() != INIT_OK) {
        fprintf(stderr, "frame_rate_bench: the engine did not start\n");
        return 1;
    }
    const int rates[] = {30, 60, 120, 240};
    for (int rate : rates) {
        const std::string name = "Zelvo_SetFrameRate/" + std::to_string(rate);
        benchmark::RegisterBenchmark(name.c_str(), [name, rate](benchmark::State& s) { Paced(s, name, ENGINE, rate); })
            ->Iterations(rate)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (auto [name, pacing] : {std::pair{"SDL2_Delay/60", SDL_DELAY}, std::pair{"busy_wait/60", BUSY_WAIT}}) {
        benchmark::RegisterBenchmark(name, [name = std::string(name), pacing = pacing](benchmark::State& s) {
            Paced(s, name, pacing, 60);
        })
            ->Iterations(60)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Zelvo_unpaced", [](benchmark::State& s) { Paced(s, "Zelvo_unpaced", ENGINE, 0); })
        ->Iterations(2000)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    printf("\nFrames of clearing and presenting an 800 x 500 view, one second of each, real time:\n");
    printf("  %-24s %10s %16s %17s %11s\n", "pacing", "frames/s", "game thread CPU", "whole process CPU", "longest");
    for (const Result& r : results)
        printf("  %-24s %10.2f %13.1f us %14.1f us %8.2f ms\n", r.name.c_str(), r.framesPerSecond, r.threadMicroseconds,
               r.processMicroseconds, r.longestMilliseconds);
    benchmark::Shutdown();
    return 0;
}
