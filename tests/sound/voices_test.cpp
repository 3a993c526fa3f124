// Voices: SoundPlayVoice starts one more voice of a sound beside those playing, up to four (the
// sound's buffer and three duplicates sharing its samples), the earliest started again when all
// four play; SoundStop stops them all and SoundPlaying is true while any plays. The mixer is
// pulled by hand, so the output is the exact sum of the voices.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <platform/testing/testing.h>

#include "support/scratch_folder.h"
#include "support/sound_fixture.h"

namespace {

using zelvo::testing::PullAudio;

// 16-bit mono at the mixer's rate: sample i is (i * 37) % 4000 - 2000 + 1, so that four voices
// add up without clipping.
int16_t Value(int32_t i)
{
    return static_cast<int16_t>((i * 37) % 4000 - 2000 + 1);
}

void Fill(SoundX& sound, int32_t frames)
{
    FillSound(sound, 44100, 16, 1, frames, Value);
}

class Voices : public SoundTest {};

// Voices started 10 frames apart: the output is their sum; the fifth starts the first again.
TEST_F(Voices, UpToFourVoicesPlayAtOnceAndTheFifthRestartsTheEarliest)
{
    SoundX sound;
    Fill(sound, 200);
    std::vector<int32_t> starts;
    std::vector<int16_t> out;
    for (int v = 0; v < 5; ++v) {
        Zelvo.SoundPlayVoice(&sound, 1.0f, 0.0f);
        starts.push_back(v * 10);
        const std::vector<int16_t> part = PullAudio(10);
        out.insert(out.end(), part.begin(), part.end());
    }
    const std::vector<int16_t> rest = PullAudio(250);
    out.insert(out.end(), rest.begin(), rest.end());
    for (int32_t t = 0; t < static_cast<int32_t>(out.size() / 2); ++t) {
        int32_t expected = 0;
        for (int v = 0; v < 5; ++v) {
            // Voice 0 played from frame 0 until voice 4 started it again at frame 40.
            const int32_t from = starts[static_cast<size_t>(v)], until = v == 0 ? 40 : 1 << 30;
            if (t >= from && t < until && t - from < 200) expected += Value(t - from);
        }
        ASSERT_EQ(out[2 * static_cast<size_t>(t)], expected) << "frame " << t;
        ASSERT_EQ(out[2 * static_cast<size_t>(t) + 1], expected) << "frame " << t;
    }
    EXPECT_FALSE(Zelvo.SoundPlaying(&sound));
}

TEST_F(Voices, SoundPlayingSeesEveryVoiceAndSoundStopStopsThemAll)
{
    SoundX sound;
    Fill(sound, 100);
    Zelvo.SoundPlay(&sound, 0);
    PullAudio(60);
    Zelvo.SoundPlayVoice(&sound, 1.0f, 0.0f); // the sound's own buffer still plays: a duplicate
    PullAudio(60);
    EXPECT_TRUE(Zelvo.SoundPlaying(&sound)) << "the duplicate plays on after the first voice ended";
    Zelvo.SoundPlayVoice(&sound, 0.5f, 0.0f);
    Zelvo.SoundStop(&sound);
    EXPECT_FALSE(Zelvo.SoundPlaying(&sound));
    for (int16_t v : PullAudio(200)) ASSERT_EQ(v, 0);

    // A duplicate shares the samples: what the sound holds now is what every voice plays.
    for (int32_t i = 0; i < 100; ++i) sound.data[2 * i] = sound.data[2 * i + 1] = 0;
    sound.dirty = true;
    Zelvo.SoundPlayVoice(&sound, 1.0f, 0.0f);
    Zelvo.SoundPlayVoice(&sound, 1.0f, 0.0f);
    for (int16_t v : PullAudio(100)) ASSERT_EQ(v, 0);
}

TEST(DuplicateSoundBuffer, OnlyOurOwnBuffersAreDuplicated)
{
    zelvo::testing::ResetDesktop();
    LPDIRECTSOUND directSound = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &directSound, nullptr), DS_OK);
    LPDIRECTSOUNDBUFFER duplicate = reinterpret_cast<LPDIRECTSOUNDBUFFER>(1);
    EXPECT_EQ(directSound->DuplicateSoundBuffer(nullptr, &duplicate), DSERR_INVALIDPARAM);
    EXPECT_EQ(duplicate, nullptr);
    EXPECT_EQ(directSound->DuplicateSoundBuffer(nullptr, nullptr), DSERR_INVALIDPARAM);
    directSound->Release();
    zelvo::testing::ResetDesktop();
}

} // namespace

namespace {

// An 8-bit mono WAV at 11025 Hz whose samples rise by 2 each frame from 28.
void WriteRamp(const char* path, int32_t frames)
{
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F'};
    const auto put32 = [&](uint32_t v) { for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(v >> (8 * k))); };
    const auto put16 = [&](uint16_t v) { bytes.push_back(static_cast<uint8_t>(v)); bytes.push_back(static_cast<uint8_t>(v >> 8)); };
    put32(36 + static_cast<uint32_t>(frames) + (frames & 1));
    for (char c : std::string("WAVEfmt ")) bytes.push_back(static_cast<uint8_t>(c));
    put32(16);
    put16(1);
    put16(1);
    put32(11025);
    put32(11025);
    put16(1);
    put16(8);
    for (char c : std::string("data")) bytes.push_back(static_cast<uint8_t>(c));
    put32(static_cast<uint32_t>(frames));
    for (int32_t i = 0; i < frames; ++i) bytes.push_back(static_cast<uint8_t>(28 + 2 * i));
    if (frames & 1) bytes.push_back(128);
    FILE* file = fopen(path, "wb");
    ASSERT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

TEST_F(Voices, SetSoundFormatConvertsEverySoundSoNoneMismatches)
{
    ScratchFolder folder;
    // Refused: out of the mixer's range.
    EXPECT_EQ(Zelvo.SetSoundFormat(99, 16, 2), 0);
    EXPECT_EQ(Zelvo.SetSoundFormat(200001, 16, 2), 0);
    EXPECT_EQ(Zelvo.SetSoundFormat(22050, 12, 2), 0);
    EXPECT_EQ(Zelvo.SetSoundFormat(22050, 16, 3), 0);
    EXPECT_EQ(Zelvo.chosenRate, 0);
    ASSERT_EQ(Zelvo.SetSoundFormat(22050, 16, 2), 1);

    // Loaded: 11025 Hz 8-bit mono becomes 22050 Hz 16-bit stereo, every other frame between
    // two of the file's (linear interpolation), both channels alike.
    WriteRamp("ramp.wav", 100);
    SoundX ramp;
    ASSERT_TRUE(ramp.LoadWav("ramp.wav"));
    EXPECT_EQ(ramp.sampleRate, 22050);
    EXPECT_EQ(ramp.sampleBits, 16);
    EXPECT_EQ(ramp.channels, 2);
    ASSERT_EQ(ramp.frameCount, 200);
    EXPECT_EQ(ramp.byteCount, 800);
    for (int32_t j = 0; j < 198; ++j) {
        const int32_t expected = (28 + 2 * (j / 2) - 128) * 256 + (j % 2 ? 256 : 0);
        ASSERT_EQ(Sample16(ramp, 2 * j), expected) << "frame " << j;
        ASSERT_EQ(Sample16(ramp, 2 * j + 1), expected) << "frame " << j;
    }

    // A sound filled by hand in another format is converted when first played; no report.
    SoundX other;
    Fill(other, 441); // 44100 Hz 16-bit mono
    Zelvo.SoundPlay(&ramp, 0);
    Zelvo.SoundPlay(&other, 0);
    EXPECT_EQ(Zelvo.status, INIT_OK);
    EXPECT_EQ(other.sampleRate, 22050);
    EXPECT_EQ(other.channels, 2);
    EXPECT_EQ(other.frameCount, 221);
    for (int32_t j = 0; j < 220; ++j) ASSERT_EQ(Sample16(other, 2 * j), Value(2 * j)) << "frame " << j;
    EXPECT_EQ(Zelvo.soundRate, 22050);
    EXPECT_EQ(Zelvo.soundChannels, 2);

    // Once a sound has played the format is fixed.
    EXPECT_EQ(Zelvo.SetSoundFormat(44100, 8, 1), 0);
    EXPECT_EQ(Zelvo.chosenRate, 22050);
}

} // namespace
