// Streaming music: what MusicUpdate costs a frame (a 44.1 kHz stereo Ogg Vorbis track looping,
// the mixer pulled 1/60 s between frames outside the timing, the test clock stepped beside it),
// and a ten-minute track of the same kind played to its end with the resident memory of the
// process read before and after (the counters rss_start_kb, rss_growth_kb and rss_peak_kb).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include <engine/rerev.h>
#include <platform/testing/testing.h>
#include <sound/music.h>
#include <sound/soundx.h>

#include "ogg_track.h"

namespace {

long ResidentKb()
{
    long pages = 0, resident = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    if (fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = -1;
    fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void StartAudio()
{
    static bool started = false;
    if (started) return;
    started = true;
    zelvo::testing::PullAudioByHand();
    zelvo::testing::UseTestClock(true);
    DirectSoundCreate(nullptr, &Zelvo.directSound, nullptr);
}

void Frame()
{
    zelvo::testing::PullAudio(735);
    zelvo::testing::AdvanceTestClock(16667);
}

void PerFrame(benchmark::State& state)
{
    StartAudio();
    Music music;
    if (!music.Open(bench::OggTrack(60).c_str()) || !Zelvo.MusicPlay(&music, 1)) state.SkipWithError("no music");
    for (auto _ : state) {
        state.PauseTiming();
        Frame();
        state.ResumeTiming();
        Zelvo.MusicUpdate();
    }
    state.SetItemsProcessed(state.iterations());
    Zelvo.MusicStop(&music);
}
BENCHMARK(PerFrame)->Name("MusicStream/MusicUpdate a frame (Ogg, 44.1 kHz stereo)")->Unit(benchmark::kMicrosecond);

void TenMinutes(benchmark::State& state)
{
    StartAudio();
    const std::string& path = bench::OggTrack(600);
    for (auto _ : state) {
        Music music;
        if (!music.Open(path.c_str()) || !Zelvo.MusicPlay(&music, 0)) state.SkipWithError("no music");
        for (int i = 0; i < 300; ++i) {
            Frame();
            Zelvo.MusicUpdate();
        }
        const long start = ResidentKb();
        long peak = start;
        int frames = 300;
        while (Zelvo.MusicPlaying(&music)) {
            Frame();
            Zelvo.MusicUpdate();
            if (++frames % 600 == 0) peak = std::max(peak, ResidentKb());
        }
        const long end = ResidentKb();
        state.counters["rss_start_kb"] = static_cast<double>(start);
        state.counters["rss_growth_kb"] = static_cast<double>(end - start);
        state.counters["rss_peak_kb"] = static_cast<double>(peak);
        state.counters["frames"] = frames;
    }
}
BENCHMARK(TenMinutes)->Name("MusicStream/ten-minute track to its end")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("ZELVO_DEVICE", "headless", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseSoundList();
    return 0;
}
