// sound_fixture.h: sounds made in memory for the playback tests, as LoadWav would leave them.
//
//   FillSound(sound, 44100, 16, 1, 1000, [](int32_t i) { return i * 7 - 3000; });
//
// Sample i (frames times channels of them, interleaved) is sample(i), stored as a 16-bit
// little-endian signed sample or, at 8 bits, as its low byte.
#ifndef ZELVO_TESTS_SUPPORT_SOUND_FIXTURE_H
#define ZELVO_TESTS_SUPPORT_SOUND_FIXTURE_H

#include <zelvo.h>

#include <cstdint>

template <class Sample>
void FillSound(SoundX& sound, int32_t rate, uint16_t bits, uint16_t channels, int32_t frames, Sample sample)
{
    sound.sampleRate = rate;
    sound.sampleBits = bits;
    sound.channels = channels;
    sound.frameCount = frames;
    sound.byteCount = frames * channels * (bits / 8);
    sound.duration = static_cast<float>(frames) / rate;
    delete[] sound.data;
    sound.data = new uint8_t[sound.byteCount];
    for (int32_t i = 0; i < frames * channels; ++i) {
        const int32_t v = sample(i);
        if (bits == 8) {
            sound.data[i] = static_cast<uint8_t>(v);
        } else {
            const uint16_t word = static_cast<uint16_t>(static_cast<int16_t>(v));
            sound.data[2 * i] = static_cast<uint8_t>(word);
            sound.data[2 * i + 1] = static_cast<uint8_t>(word >> 8);
        }
    }
    sound.dirty = true;
}

// The 16-bit sample at index (frames times channels) of a sound's data.
inline int16_t Sample16(const SoundX& sound, int32_t index)
{
    return static_cast<int16_t>(sound.data[2 * index] | (sound.data[2 * index + 1] << 8));
}

#endif
