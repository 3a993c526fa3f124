/*
 * Sums the playing voices into interleaved 16-bit stereo samples. The device pulls through
 * MixForDevice, which checks the by-hand flag and then calls Mix. Mix clears one 32-bit sum per
 * output sample, lets MixVoice add each voice that is playing and not lost, and clamps the sums at
 * the end. MixVoice applies the factors that UpdateGains derives from volume and pan, so
 * UpdateGains has to run after either changes. Mix and MixForDevice take the mixer's lock
 * themselves, while Add and Remove expect the caller to hold it.
 */
#include <platform/desktop/mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <platform/devices/device.h>

namespace zelvo::platform {

namespace {

// One frame of a voice as 16-bit signed left and right samples.
template <int Bits, int Channels>
inline void Fetch(const uint8_t* bytes, uint32_t frame, int32_t* left, int32_t* right)
{
    if constexpr (Bits == 8) {
        const uint8_t* p = bytes + frame * Channels;
        *left = (static_cast<int32_t>(p[0]) - 128) * 256;
        *right = Channels == 2 ? (static_cast<int32_t>(p[1]) - 128) * 256 : *left;
    } else {
        const uint8_t* p = bytes + frame * 2 * Channels;
        *left = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
        *right = Channels == 2 ? static_cast<int16_t>(static_cast<uint16_t>(p[2] | (p[3] << 8))) : *left;
    }
}

inline int32_t Interpolate(int32_t a, int32_t b, int64_t fraction16)
{
    // The product needs 64 bits: samples can differ by 65535, and 65535 times a fraction of 65535
    // overflows 32.
    return a + static_cast<int32_t>((static_cast<int64_t>(b - a) * fraction16) >> 16);
}

inline int32_t ApplyGain(int32_t sample, int32_t gain)
{
    // Adding 32768 before the shift rounds to nearest: sample 3 at gain 32768 (one half) gives
    // 131072 >> 16 = 2.
    return static_cast<int32_t>((static_cast<int64_t>(sample) * gain + 32768) >> 16);
}

// Adds `frames` output frames of one voice to the sums; a voice that plays once stops at its
// end and goes back to position 0, as a DirectSound buffer does.
template <int Bits, int Channels>
void MixVoice(Voice& voice, int32_t* sums, int frames)
{
    // At 22050 Hz the step is 0x80000000, half a source frame for each output frame.
    const uint64_t step = (static_cast<uint64_t>(voice.frequency) << 32) / AUDIO_RATE;
    const uint64_t end = static_cast<uint64_t>(voice.frames) << 32;
    const uint8_t* bytes = voice.bytes->data();
    for (int i = 0; i < frames; ++i) {
        if (voice.position >= end) {
            // A voice without frames stops even when looping, since the remainder below would
            // divide by zero.
            if (!voice.looping || end == 0) {
                voice.playing = false;
                voice.position = 0;
                return;
            }
            // The remainder keeps the overshoot, so a loop does not slip in time, and it also
            // copes with a step longer than the whole buffer.
            voice.position %= end;
        }
        const uint32_t frame = static_cast<uint32_t>(voice.position >> 32);
        const int64_t fraction = static_cast<int64_t>((voice.position >> 16) & 0xFFFF);
        uint32_t next = frame + 1;
        // The last frame blends into frame 0 when looping and into itself otherwise, so no read
        // goes past the samples.
        if (next >= voice.frames) next = voice.looping ? 0 : frame;
        int32_t l0, r0, l1, r1;
        Fetch<Bits, Channels>(bytes, frame, &l0, &r0);
        Fetch<Bits, Channels>(bytes, next, &l1, &r1);
        sums[2 * i] += ApplyGain(Interpolate(l0, l1, fraction), voice.gainLeft);
        sums[2 * i + 1] += ApplyGain(Interpolate(r0, r1, fraction), voice.gainRight);
        voice.position += step;
    }
}

bool audioStarted = false; // main thread only

} // namespace

int32_t GainFromHundredthsOfDb(int32_t attenuation)
{
    if (attenuation >= 0) return 65536;
    // 2000 hundredths are 20 dB, a factor of ten in amplitude: -2000 gives 6554.
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, attenuation / 2000.0)));
}

void UpdateGains(Voice& voice)
{
    // With volume 0 and pan 1000, left is attenuated by 1000 hundredths and right stays at 65536.
    voice.gainLeft = GainFromHundredthsOfDb(voice.volume - std::max(voice.pan, 0));
    voice.gainRight = GainFromHundredthsOfDb(voice.volume + std::min(voice.pan, 0));
}

void Mixer::Add(Voice* voice)
{
    voices_.push_back(voice);
}

void Mixer::Remove(Voice* voice)
{
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::Mix(int16_t* out, int frames)
{
    std::lock_guard<std::mutex> guard(lock);
    sums_.assign(static_cast<size_t>(frames) * 2, 0);
    for (Voice* voice : voices_) {
        if (!voice->playing || voice->lost) continue;
        if (voice->bits == 8 && voice->channels == 1) MixVoice<8, 1>(*voice, sums_.data(), frames);
        else if (voice->bits == 8) MixVoice<8, 2>(*voice, sums_.data(), frames);
        else if (voice->channels == 1) MixVoice<16, 1>(*voice, sums_.data(), frames);
        else MixVoice<16, 2>(*voice, sums_.data(), frames);
    }
    for (size_t i = 0; i < sums_.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(sums_[i], -32768, 32767));
}

bool Mixer::MixForDevice(int16_t* out, int frames)
{
    {
        // The inner scope releases the lock before Mix takes it again; a std::mutex locked twice
        // by one thread would hang.
        std::lock_guard<std::mutex> guard(lock);
        if (byHand_) {
            memset(out, 0, static_cast<size_t>(frames) * AUDIO_CHANNELS * sizeof(int16_t));
            return false;
        }
    }
    Mix(out, frames);
    return true;
}

void Mixer::TakeFromDevice()
{
    std::lock_guard<std::mutex> guard(lock);
    byHand_ = true;
}

void Mixer::GiveToDevice()
{
    std::lock_guard<std::mutex> guard(lock);
    byHand_ = false;
}

bool Mixer::ByHand()
{
    std::lock_guard<std::mutex> guard(lock);
    return byHand_;
}

Mixer& TheMixer()
{
    static Mixer* mixer = new Mixer;
    return *mixer;
}

void StartAudio()
{
    if (audioStarted) return;
    audioStarted = true;
    CurrentDevice().OpenAudio();
}

void StopAudio()
{
    if (audioStarted) CurrentDevice().CloseAudio();
    audioStarted = false;
}

} // namespace zelvo::platform
