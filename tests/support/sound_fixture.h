// sound_fixture.h: the playback tests' started engine and their sounds, made in memory as
// LoadWav would leave them.
//
//   class Looping : public SoundTest {};   // DirectSound made, status INIT_OK, the mixer pulled
//                                          // by hand (PullAudio), a scratch folder for debug.txt
//   FillSound(sound, 44100, 16, 1, 1000, [](int32_t i) { return i * 7 - 3000; });
//
// Sample i (frames times channels of them, interleaved) is sample(i), stored as a 16-bit
// little-endian signed sample or, at 8 bits, as its low byte.
#ifndef ZELVO_TESTS_SUPPORT_SOUND_FIXTURE_H
#define ZELVO_TESTS_SUPPORT_SOUND_FIXTURE_H

#include <gtest/gtest.h>

#include <zelvo.h>
#include <platform/testing/testing.h>

#include <cstdint>

#include "support/scratch_folder.h"

// Every sound is released after the test, and the desktop made anew before and after it.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zelvo::testing::ResetDesktop();
        zelvo::testing::PullAudioByHand();
        ASSERT_EQ(DirectSoundCreate(nullptr, &Zelvo.directSound, nullptr), DS_OK);
        Zelvo.status = INIT_OK;
    }
    void TearDown() override
    {
        ReleaseSoundList();
        Zelvo.status = NO_INIT;
        zelvo::testing::ResetDesktop();
    }

    ScratchFolder folder; // reports write debug.txt
};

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
