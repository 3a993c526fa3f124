// Decoding a 60 s Ogg Vorbis track (44.1 kHz stereo, quality 4): SoundX::LoadOgg beside
// libvorbisfile's own ov_read in a loop into one buffer. The track is encoded with libvorbisenc
// before the run: chords, a moving bass and some noise, so that every band has something.
#include <benchmark/benchmark.h>

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <sound/soundx.h>

#include "ogg_track.h"

namespace {

void EngineLoadOgg(benchmark::State& state)
{
    const std::string& path = bench::OggTrack(60);
    for (auto _ : state) {
        SoundX sound;
        if (!sound.LoadOgg(path.c_str())) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(sound.data);
    }
    state.SetItemsProcessed(state.iterations() * 60 * 44100);
}
BENCHMARK(EngineLoadOgg)->Name("OggDecode/engine SoundX::LoadOgg")->Unit(benchmark::kMillisecond);

void OvRead(benchmark::State& state)
{
    const std::string& path = bench::OggTrack(60);
    std::vector<char> buffer(4096 * 4);
    for (auto _ : state) {
        OggVorbis_File vorbis;
        if (ov_fopen(path.c_str(), &vorbis) != 0) state.SkipWithError("not opened");
        int section = 0;
        long total = 0;
        for (long got; (got = ov_read(&vorbis, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section)) > 0;) total += got;
        ov_clear(&vorbis);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 60 * 44100);
}
BENCHMARK(OvRead)->Name("OggDecode/peer ov_read loop")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
