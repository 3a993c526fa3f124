// The WAV reader against the fixtures of scripts/make-wav-fixtures (sox-made files and
// hand-made unusual and broken ones), and Shorten.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <cmath>
#include <cstring>
#include <string>

#include <platform/testing.h>

#include "support/run_game.h"
#include "support/scratch_folder.h"

namespace {

std::string Fixture(const std::string& name)
{
    return std::string(ZELVO_FIXTURES_DIR) + "/wav/" + name;
}

struct Loaded {
    const char* file;
    uint16_t channels;
    int32_t rate;
    uint16_t bits;
    int32_t frames;
    int32_t bytes;
    long samplesAt; // where the samples lie in the file; -1 for none
};

TEST(WavReader, LoadsPcmFilesWithTheirFormatAndTheSamplesAsStored)
{
    const Loaded cases[] = {
        {"mono8_22050.wav", 1, 22050, 8, 22050, 22050, 44},
        {"stereo16_44100.wav", 2, 44100, 16, 1000, 4000, 44},
        {"fmt18_mono8.wav", 1, 22050, 8, 100, 100, 46},       // two extra format bytes skipped
        {"list24.wav", 1, 22050, 8, 100, 100, 76},            // stepped through in eight 4-byte steps
        {"list26.wav", 1, 22050, 8, 0, 0, -1},                // the steps miss "data": no samples
        {"fact_then_data.wav", 1, 22050, 8, 100, 100, 56},
        {"two_data.wav", 1, 22050, 8, 40, 40, 152},           // the last "data" chunk wins
        {"no_data.wav", 1, 22050, 8, 0, 0, -1},
        {"odd_data_then_list.wav", 1, 22050, 8, 101, 101, 44},
        {"pcm24_44100.wav", 1, 44100, 24, 10, 30, 44},        // wider samples read as they are
        {"data_longer_than_file.wav", 1, 22050, 8, 100, 100, 44}, // the 100 of 1000 bytes there
        {"data_size_huge.wav", 2, 44100, 16, 25, 102, 44},    // 102 bytes there: 25 whole frames
    };
    for (const Loaded& c : cases) {
        SCOPED_TRACE(c.file);
        SoundX sound;
        sound.dirty = false;
        ASSERT_TRUE(sound.LoadWav(Fixture(c.file).c_str()));
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.sampleRate, c.rate);
        EXPECT_EQ(sound.sampleBits, c.bits);
        EXPECT_EQ(sound.frameCount, c.frames);
        EXPECT_EQ(sound.byteCount, c.bytes);
        EXPECT_FLOAT_EQ(sound.duration, static_cast<float>(c.frames) / c.rate);
        EXPECT_TRUE(sound.dirty);
        EXPECT_EQ(sound.bufferIndex, -1);
        if (c.samplesAt < 0) {
            EXPECT_EQ(sound.data, nullptr);
            continue;
        }
        ASSERT_NE(sound.data, nullptr);
        const std::string file = ReadFile(Fixture(c.file));
        ASSERT_GE(file.size(), static_cast<size_t>(c.samplesAt + c.bytes));
        EXPECT_EQ(memcmp(sound.data, file.data() + c.samplesAt, c.bytes), 0);
    }
}

TEST(WavReader, TheCanonicalOneSecondFileLastsOneSecond)
{
    SoundX sound;
    ASSERT_TRUE(sound.LoadWav(Fixture("mono8_22050.wav").c_str()));
    EXPECT_EQ(sound.duration, 1.0f);
}

TEST(WavReader, AFormatOtherThanPcmReturnsFalseAndLeavesTheSoundAsItWas)
{
    SoundX sound;
    ASSERT_TRUE(sound.LoadWav(Fixture("stereo16_44100.wav").c_str()));
    sound.dirty = false;
    const uint8_t* samples = sound.data;
    for (const char* file : {"float32_44100.wav", "msadpcm_22050.wav", "extensible24_44100.wav"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(sound.LoadWav(Fixture(file).c_str()));
        EXPECT_EQ(sound.channels, 2);
        EXPECT_EQ(sound.sampleRate, 44100);
        EXPECT_EQ(sound.sampleBits, 16);
        EXPECT_EQ(sound.frameCount, 1000);
        EXPECT_EQ(sound.byteCount, 4000);
        EXPECT_EQ(sound.data, samples);
        EXPECT_FALSE(sound.dirty);
    }
    EXPECT_TRUE(zelvo::testing::MessageBoxes().empty());
}

TEST(WavReader, AFileWithoutSamplesKeepsThePreviousOnesUnderItsNewFormat)
{
    SoundX sound;
    ASSERT_TRUE(sound.LoadWav(Fixture("stereo16_44100.wav").c_str()));
    const uint8_t* samples = sound.data;
    ASSERT_TRUE(sound.LoadWav(Fixture("no_data.wav").c_str()));
    EXPECT_EQ(sound.data, samples);
    EXPECT_EQ(sound.byteCount, 4000);
    EXPECT_EQ(sound.frameCount, 1000);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.sampleRate, 22050);
    EXPECT_EQ(sound.sampleBits, 8);
    // A reload with samples replaces the block (the old one is freed: the sanitizer build tells).
    ASSERT_TRUE(sound.LoadWav(Fixture("two_data.wav").c_str()));
    EXPECT_EQ(sound.byteCount, 40);
}

const char* const FORMAT_INVALID_LINE =
    "zelvo: message box \"Zelvo Error\": \\.WAV Format Invalid: \\\\n\\\\nInvalid WAV Format\\. Not all types of "
    "WAV files are supported\\. Try saving your WAV file with a different program, or with 'extra wav "
    "information' turned off\\.\n";

TEST(WavReaderDeathTest, AMalformedHeaderShowsTheFormatMessageAndEndsWithMinusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* file : {"bad_riff.wav", "bad_wave.wav", "fmt_not_first.wav", "cut_in_header.wav",
                             "cut_in_fmt.wav", "fmt_too_short.wav", "fmt_size_huge.wav", "no_channels.wav",
                             "four_bits.wav", "rate_zero.wav"}) {
        SCOPED_TRACE(file);
        const std::string path = Fixture(file);
        EXPECT_EXIT(
            {
                SoundX sound;
                sound.LoadWav(path.c_str());
                fprintf(stderr, "loaded\n");
                exit(0);
            },
            ::testing::ExitedWithCode(255), std::string("^") + FORMAT_INVALID_LINE + "$");
    }
}

TEST(WavReaderDeathTest, AMissingFileShowsTheNotFoundMessageAndEndsWithMinusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    EXPECT_EXIT(
        {
            SoundX sound;
            sound.LoadWav("missing.wav");
            exit(0);
        },
        ::testing::ExitedWithCode(255),
        "^zelvo: message box \"Zelvo Error\": \\.WAV File Not Found: missing\\.wav\\\\n\\\\nMake sure paths and "
        "names of WAV files are correct\\. If you started the game outside of Visual C\\+\\+, make sure the "
        "executable is in the correct location to find sounds\\.\n$");
}

TEST(Shorten, KeepsTheFirstFramesAndOnlyEverShortens)
{
    SoundX sound;
    sound.Shorten(0.5f); // no samples: nothing to do
    EXPECT_EQ(sound.data, nullptr);
    ASSERT_TRUE(sound.LoadWav(Fixture("mono8_22050.wav").c_str()));
    const std::string before(reinterpret_cast<char*>(sound.data), sound.byteCount);
    sound.dirty = false;

    for (float unchanged : {1.0f, 2.0f, -1.0f, NAN}) { // equal, longer, negative, not comparable
        SCOPED_TRACE(unchanged);
        sound.Shorten(unchanged);
        EXPECT_EQ(sound.frameCount, 22050);
        EXPECT_EQ(sound.byteCount, 22050);
        EXPECT_EQ(sound.duration, 1.0f);
        EXPECT_FALSE(sound.dirty);
    }
    sound.Shorten(0.5f);
    EXPECT_EQ(sound.frameCount, 11025);
    EXPECT_EQ(sound.byteCount, 11025);
    EXPECT_EQ(sound.duration, 0.5f);
    EXPECT_TRUE(sound.dirty);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sound.data), sound.byteCount), before.substr(0, 11025));
    sound.Shorten(0.0f);
    EXPECT_EQ(sound.frameCount, 0);
    EXPECT_EQ(sound.byteCount, 0);
    EXPECT_EQ(sound.duration, 0.0f);
}

TEST(Shorten, CountsBytesByTheFrameSize)
{
    SoundX sound;
    ASSERT_TRUE(sound.LoadWav(Fixture("stereo16_44100.wav").c_str()));
    sound.Shorten(0.01f); // 441 frames of four bytes
    EXPECT_EQ(sound.frameCount, 441);
    EXPECT_EQ(sound.byteCount, 1764);
    ASSERT_TRUE(sound.LoadWav(Fixture("pcm24_44100.wav").c_str()));
    sound.Shorten(5.0f / 44100);
    EXPECT_EQ(sound.frameCount, 5);
    EXPECT_EQ(sound.byteCount, 15);
}

} // namespace
