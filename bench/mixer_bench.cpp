// The software mixer: one device block (1024 frames, 44100 Hz, 16-bit stereo) mixed from N
// playing buffers, beside SDL2's own mixing of the same number of streams in the same run.
//
//   Mix/16bit_stereo_44100/N     our mixer, no resampling (gain and pan applied)
//   Mix/8bit_mono_22050/N        our mixer, resampling 8-bit mono 22050 Hz to the device
//   SdlMixAudioFormat/N          SDL_MixAudioFormat of N ready 16-bit stereo blocks (no resampling)
//   SdlAudioStream/N             SDL_AudioStream converting N 8-bit mono 22050 Hz streams, then mixing
//
// The counter realtime is how many times faster than real time the block is made.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <dsound.h>

#include <cstring>
#include <vector>

#include <platform/desktop/mixer.h>
#include <platform/testing/testing.h>
#include <tests/support/pcm_format.h>

namespace {

// Both sides of the comparison make blocks of this length, so their times can be set side by side.
constexpr int FRAMES = zelvo::platform::AUDIO_DEVICE_FRAMES;

// Sets up the voices that Mix works on and keeps them playing for as long as the object lives. It
// is built before the timed loop, so creating and filling buffers is not measured.
struct Voices {
    LPDIRECTSOUND directSound = nullptr;
    std::vector<LPDIRECTSOUNDBUFFER> buffers;

    Voices(int count, DWORD rate, WORD bits, WORD channels)
    {
        zelvo::testing::PullAudioByHand();
        DirectSoundCreate(nullptr, &directSound, nullptr);
        WAVEFORMATEX format = PcmFormat(rate, bits, channels);
        DSBUFFERDESC description = {};
        description.dwSize = sizeof description;
        description.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
        // 44100 Hz 16-bit stereo has 4 bytes a frame and gives 176400 bytes; 22050 Hz 8-bit mono
        // gives 22050.
        description.dwBufferBytes = rate * format.nBlockAlign; // one second
        description.lpwfxFormat = &format;
        for (int i = 0; i < count; ++i) {
            LPDIRECTSOUNDBUFFER buffer = nullptr;
            if (directSound->CreateSoundBuffer(&description, &buffer, nullptr) != DS_OK) continue;
            LPVOID bytes = nullptr;
            DWORD size = 0;
            // DSBLOCK_ENTIREBUFFER makes the lock ignore the byte count of 0 and hand back the
            // whole buffer in one piece.
            buffer->Lock(0, 0, &bytes, &size, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
            // The cast wraps at 256, and adding i shifts the pattern so neighbouring voices
            // differ: byte 40 of voice 1 is 281, stored as 25.
            for (DWORD b = 0; b < size; ++b) static_cast<uint8_t*>(bytes)[b] = static_cast<uint8_t>(b * 7 + i);
            buffer->Unlock(bytes, size, nullptr, 0);
            // Volume is in hundredths of a decibel: -600 is -6 dB, about half amplitude, close to
            // the half volume given to SDL.
            buffer->SetVolume(-600);
            // Odd voices lean right and even ones left by 10 dB, so the two channels need
            // different gains.
            buffer->SetPan(i % 2 ? 1000 : -1000);
            // Looping keeps each voice sounding however many blocks the benchmark asks for; a
            // one-second buffer would otherwise run out after about 43.
            buffer->Play(0, 0, DSBPLAY_LOOPING);
            buffers.push_back(buffer);
        }
    }
    ~Voices()
    {
        // The buffers go before the DirectSound object that created them.
        for (LPDIRECTSOUNDBUFFER buffer : buffers) buffer->Release();
        if (directSound) directSound->Release();
    }
};

// Call this after the timed loop, when the iteration count is final.
void RealTime(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * FRAMES);
    // The counter multiplies the block's length by the iterations and divides by the time taken. A
    // block lasts 1024 / 44100 = 23.2 ms, so making one in 23.2 us reads as 1000.
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(FRAMES) / zelvo::platform::AUDIO_RATE,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void MixOurs(benchmark::State& state, DWORD rate, WORD bits, WORD channels)
{
    Voices voices(static_cast<int>(state.range(0)), rate, bits, channels);
    std::vector<int16_t> out(FRAMES * 2);
    for (auto _ : state) {
        zelvo::platform::TheMixer().Mix(out.data(), FRAMES);
        benchmark::DoNotOptimize(out.data());
    }
    RealTime(state);
}

void Mix16BitStereo44100(benchmark::State& state) { MixOurs(state, 44100, 16, 2); }
void Mix8BitMono22050(benchmark::State& state) { MixOurs(state, 22050, 8, 1); }

void SdlMixAudioFormat(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<std::vector<int16_t>> streams(count, std::vector<int16_t>(FRAMES * 2));
    // The largest sample is 2047 * 7 + 31 = 14360, so none overflows 16 bits.
    for (int i = 0; i < count; ++i)
        for (size_t s = 0; s < streams[i].size(); ++s) streams[i][s] = static_cast<int16_t>(s * 7 + i);
    std::vector<int16_t> out(FRAMES * 2);
    for (auto _ : state) {
        // SDL_MixAudioFormat adds to what is already there, so without this the blocks would pile
        // up until they clip.
        memset(out.data(), 0, out.size() * 2);
        for (int i = 0; i < count; ++i)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(streams[i].data()),
                               AUDIO_S16SYS, static_cast<Uint32>(out.size() * 2), SDL_MIX_MAXVOLUME / 2);
        benchmark::DoNotOptimize(out.data());
    }
    RealTime(state);
}

void SdlAudioStream(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<SDL_AudioStream*> streams;
    for (int i = 0; i < count; ++i) streams.push_back(SDL_NewAudioStream(AUDIO_U8, 1, 22050, AUDIO_S16SYS, 2, 44100));
    // 512 mono bytes at 22050 Hz last as long as 1024 frames at 44100 Hz, so each pass feeds a
    // stream as much as it takes out.
    std::vector<uint8_t> input(FRAMES / 2);
    for (size_t b = 0; b < input.size(); ++b) input[b] = static_cast<uint8_t>(b * 7);
    std::vector<int16_t> converted(FRAMES * 2), out(FRAMES * 2);
    for (auto _ : state) {
        memset(out.data(), 0, out.size() * 2);
        for (SDL_AudioStream* stream : streams) {
            SDL_AudioStreamPut(stream, input.data(), static_cast<int>(input.size()));
            // The resampler may hold some input back, so only the bytes it returned are mixed; 0
            // or an error code mixes nothing.
            const int got = SDL_AudioStreamGet(stream, converted.data(), static_cast<int>(converted.size() * 2));
            if (got > 0)
                SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(converted.data()),
                                   AUDIO_S16SYS, static_cast<Uint32>(got), SDL_MIX_MAXVOLUME / 2);
        }
        benchmark::DoNotOptimize(out.data());
    }
    for (SDL_AudioStream* stream : streams) SDL_FreeAudioStream(stream);
    RealTime(state);
}

BENCHMARK(Mix16BitStereo44100)->Name("Mix/16bit_stereo_44100")->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(Mix8BitMono22050)->Name("Mix/8bit_mono_22050")->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(SdlMixAudioFormat)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(SdlAudioStream)->Arg(1)->Arg(8)->Arg(32);

} // namespace

BENCHMARK_MAIN();
