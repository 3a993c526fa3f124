// Looping sounds: SoundLoop plays a sound over and over in the mixer's output until SoundStop,
// and SoundPlaying follows the buffer's status.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <cstdint>
#include <vector>

#include <platform/testing/testing.h>

#include "support/scratch_folder.h"
#include "support/sound_fixture.h"

namespace {

using zelvo::testing::PullAudio;

// 16-bit mono at the mixer's rate, so the output carries each sample unchanged; sample i is
// (i * 37) % 20000 - 10000 + 1, never 0, so silence cannot pass for it.
void Fill(SoundX& sound, int32_t frames)
{
    FillSound(sound, 44100, 16, 1, frames, [](int32_t i) { return (i * 37) % 20000 - 10000 + 1; });
}

int16_t Sample(const SoundX& sound, int32_t index)
{
    return Sample16(sound, index);
}

class Looping : public SoundTest {};

// A sound shorter than one pull, one about as long, and one of several pulls: each comes back
// whole, again and again, with no gap and no silence between its turns.
TEST_F(Looping, TheSoundRepeatsWithoutAGapForEveryLengthUntilStopped)
{
    for (int32_t frames : {7, 1024, 10000}) {
        SCOPED_TRACE(frames);
        SoundX sound;
        Fill(sound, frames);
        Zelvo.SoundLoop(&sound);
        EXPECT_TRUE(Zelvo.SoundPlaying(&sound));

        const int32_t pulled = frames * 3 + frames / 2 + 5;
        std::vector<int16_t> out;
        for (int32_t done = 0; done < pulled;) {
            const int32_t step = std::min(pulled - done, 1000);
            const std::vector<int16_t> part = PullAudio(step);
            out.insert(out.end(), part.begin(), part.end());
            done += step;
        }
        for (int32_t i = 0; i < pulled; ++i) {
            ASSERT_EQ(out[2 * i], Sample(sound, i % frames)) << "frame " << i;
            ASSERT_EQ(out[2 * i + 1], Sample(sound, i % frames)) << "frame " << i;
        }
        EXPECT_TRUE(Zelvo.SoundPlaying(&sound)) << "still looping after three turns";

        Zelvo.SoundStop(&sound);
        EXPECT_FALSE(Zelvo.SoundPlaying(&sound));
        for (int16_t v : PullAudio(frames + 10)) ASSERT_EQ(v, 0);
        ReleaseSoundList();
        ASSERT_EQ(DirectSoundCreate(nullptr, &Zelvo.directSound, nullptr), DS_OK);
    }
}

TEST_F(Looping, APlayOnceEndsByItselfAndSoundPlayingSaysSo)
{
    SoundX sound;
    Fill(sound, 300);
    EXPECT_FALSE(Zelvo.SoundPlaying(&sound)) << "never played: no buffer yet";
    Zelvo.SoundPlay(&sound, 0);
    EXPECT_TRUE(Zelvo.SoundPlaying(&sound));
    PullAudio(299);
    EXPECT_TRUE(Zelvo.SoundPlaying(&sound));
    PullAudio(2);
    EXPECT_FALSE(Zelvo.SoundPlaying(&sound));

    // Looping, then played once: the loop ends at the sound's end.
    Zelvo.SoundLoop(&sound);
    PullAudio(450);
    Zelvo.SoundPlay(&sound, 1);
    const std::vector<int16_t> out = PullAudio(200);
    for (int i = 0; i < 150; ++i) ASSERT_EQ(out[2 * i], Sample(sound, 150 + i)) << "frame " << i;
    for (int i = 150; i < 200; ++i) ASSERT_EQ(out[2 * i], 0) << "frame " << i;
    EXPECT_FALSE(Zelvo.SoundPlaying(&sound));
}

TEST_F(Looping, ALoopStartsFromTheBeginningWithItsVolumeAndPan)
{
    SoundX sound;
    Fill(sound, 100);
    Zelvo.SoundPlay(&sound, 0);
    PullAudio(40);
    Zelvo.SoundLoop(&sound, 1.0f, 1.0f); // full right
    const std::vector<int16_t> out = PullAudio(250);
    for (int i = 0; i < 250; ++i) {
        ASSERT_EQ(out[2 * i], 0) << "left silent, frame " << i;
        ASSERT_EQ(out[2 * i + 1], Sample(sound, i % 100)) << "frame " << i;
    }
    LONG pan = 0;
    Zelvo.soundBuffers[sound.bufferIndex]->GetPan(&pan);
    EXPECT_EQ(pan, DSBPAN_RIGHT);
}

// SoundVolume while the sound plays: the output moves to the new pan at once, the sound going
// on from where it was; a sound never played is left alone.
TEST_F(Looping, SoundVolumeChangesAPlayingSoundWhereItIs)
{
    SoundX sound;
    Fill(sound, 100);
    Zelvo.SoundVolume(&sound, 1.0f, 1.0f);
    EXPECT_EQ(sound.bufferIndex, -1) << "no buffer made for it";
    Zelvo.SoundLoop(&sound);
    PullAudio(30);
    Zelvo.SoundVolume(&sound, 1.0f, -1.0f); // full left
    const std::vector<int16_t> out = PullAudio(150);
    for (int i = 0; i < 150; ++i) {
        ASSERT_EQ(out[2 * i], Sample(sound, (30 + i) % 100)) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], 0) << "right silent, frame " << i;
    }
    LONG volume = 1;
    Zelvo.soundBuffers[sound.bufferIndex]->GetVolume(&volume);
    EXPECT_EQ(volume, 0);
    Zelvo.SoundVolume(&sound, 0.5f, 0.0f);
    Zelvo.soundBuffers[sound.bufferIndex]->GetVolume(&volume);
    EXPECT_EQ(volume, -2500);
    EXPECT_TRUE(Zelvo.SoundPlaying(&sound));
}

TEST_F(Looping, WithoutABufferNothingPlaysAndNothingFails)
{
    ReleaseSoundList(); // no DirectSound object: a sound can get no buffer
    SoundX sound;
    Fill(sound, 100);
    Zelvo.SoundLoop(&sound);
    EXPECT_FALSE(Zelvo.SoundPlaying(&sound));
    Zelvo.SoundLoop(nullptr);
    EXPECT_FALSE(Zelvo.SoundPlaying(nullptr));
}

} // namespace
