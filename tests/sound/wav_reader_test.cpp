// The WAV reader against the fixtures of scripts/make-wav-fixtures (sox-made files and
// hand-made unusual and broken ones), the samples checked against what sox decodes from the
// same files, and Shorten.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include <engine/debug_log.h>

#include <platform/testing/testing.h>

#include "support/run_game.h"
#include "support/scratch_folder.h"

namespace {

std::string Fixture(const std::string& name)
{
    return std::string(ZELVO_FIXTURES_DIR) + "/wav/" + name;
}

// What a fixture must load as. Frames and bytes are listed separately since the block may end in
// part of a frame: 102 bytes of four-byte frames are 25 frames and two bytes over.
struct Loaded {
    const char* file;
    uint16_t channels;
    int32_t rate;
    uint16_t bits;
    int32_t frames;
    int32_t bytes;
    long samplesAt; // where the samples lie in the file; -1 for none
};

// These files already have a sample format the engine keeps, so the loaded block must equal the
// file's own bytes at the offset given.
TEST(WavReader, LoadsPcmFilesWithTheirFormatAndTheSamplesAsStored)
{
    // The plain offset of 44 is 12 bytes of RIFF header, 24 of the "fmt " chunk and 8 of the
    // "data" header. A chunk in between adds its 8-byte header and its contents: a LIST of 24
    // bytes gives 44 + 8 + 24 = 76.
    const Loaded cases[] = {
        {"mono8_22050.wav", 1, 22050, 8, 22050, 22050, 44},
        {"stereo16_44100.wav", 2, 44100, 16, 1000, 4000, 44},
        {"fmt18_mono8.wav", 1, 22050, 8, 100, 100, 46},       // two extra format bytes skipped
        {"list24.wav", 1, 22050, 8, 100, 100, 76},            // stepped through in eight 4-byte steps
        {"list26.wav", 1, 22050, 8, 100, 100, 78},            // walked by its size: "data" found
        {"fact_then_data.wav", 1, 22050, 8, 100, 100, 56},
        {"two_data.wav", 1, 22050, 8, 100, 100, 44},          // the first "data" chunk holds the sound
        {"no_data.wav", 1, 22050, 8, 0, 0, -1},
        {"odd_data_then_list.wav", 1, 22050, 8, 101, 101, 44},
        {"list_before_fmt.wav", 1, 22050, 8, 4, 4, 56},       // a chunk before "fmt " is skipped
        {"odd_no_pad_then_data.wav", 1, 22050, 8, 100, 100, 69}, // an odd chunk without its pad byte
        {"list_size_past_end.wav", 1, 22050, 8, 100, 100, 60},   // a size past the end: the 4-byte scan
        {"data_longer_than_file.wav", 1, 22050, 8, 100, 100, 44}, // the 100 of 1000 bytes there
        {"data_size_huge.wav", 2, 44100, 16, 25, 102, 44},    // 102 bytes there: 25 whole frames
    };
    for (const Loaded& c : cases) {
        SCOPED_TRACE(c.file);
        SoundX sound;
        // Cleared first, so that finding it set afterwards is the work of LoadWav.
        sound.dirty = false;
        ASSERT_TRUE(sound.LoadWav(Fixture(c.file).c_str()));
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.sampleRate, c.rate);
        EXPECT_EQ(sound.sampleBits, c.bits);
        EXPECT_EQ(sound.frameCount, c.frames);
        EXPECT_EQ(sound.byteCount, c.bytes);
        EXPECT_FLOAT_EQ(sound.duration, static_cast<float>(c.frames) / c.rate);
        EXPECT_TRUE(sound.dirty);
        // Loading does not register the sound; that waits for its first play or rewind.
        EXPECT_EQ(sound.bufferIndex, -1);
        // A file without a "data" chunk loads successfully and leaves a new sound with no block at
        // all.
        if (c.samplesAt < 0) {
            EXPECT_EQ(sound.data, nullptr);
            continue;
        }
        ASSERT_NE(sound.data, nullptr);
        const std::string file = ReadFile(Fixture(c.file));
        // Keeps the comparison below within the bytes read from the file.
        ASSERT_GE(file.size(), static_cast<size_t>(c.samplesAt + c.bytes));
        EXPECT_EQ(memcmp(sound.data, file.data() + c.samplesAt, c.bytes), 0);
    }
}

TEST(WavReader, TheCanonicalOneSecondFileLastsOneSecond)
{
    SoundX sound;
    ASSERT_TRUE(sound.LoadWav(Fixture("mono8_22050.wav").c_str()));
    // Exact equality is right here: 22050 frames at 22050 per second divide to 1 without rounding.
    EXPECT_EQ(sound.duration, 1.0f);
}

// What sox decodes from a file, as the sample format the engine keeps: 16-bit signed
// little-endian, or 8-bit unsigned for 8-bit PCM. Dithering off (-D): the samples exactly.
std::string SoxDecodes(const std::string& path, uint16_t bits)
{
    // The path stands in single quotes for the shell, so it must not contain one. What sox prints
    // as errors is dropped.
    const std::string command = "sox -D '" + path + "' -t raw " +
                                (bits == 8 ? "-e unsigned-integer -b 8" : "-e signed-integer -b 16 -L") + " - 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // An empty result stands for failure; the caller checks for it before comparing.
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // The exit status is not looked at, since a decode that broke off differs from the loaded
    // samples anyway.
    pclose(pipe);
    return out;
}

TEST(WavReader, FilesAsOtherProgramsWriteThemGiveTheSamplesSoxDecodes)
{
    ASSERT_EQ(system("command -v sox >/dev/null 2>&1"), 0) << "sox is missing (scripts/install-deps installs it)";
    const struct {
        const char* file;
        uint16_t channels;
        int32_t rate;
        uint16_t bits; // as kept
        int32_t frames;
    } cases[] = {
        {"mono8_22050.wav", 1, 22050, 8, 22050},
        {"stereo16_44100.wav", 2, 44100, 16, 1000},
        {"pcm24_44100.wav", 1, 44100, 16, 10},           // 24-bit PCM, rounded to 16 bits
        {"pcm24_stereo_8000.wav", 2, 8000, 16, 21},      // odd data size: a pad byte follows
        {"extensible24_44100.wav", 1, 44100, 16, 10},    // WAVE_FORMAT_EXTENSIBLE, PCM
        {"extensible16_8000.wav", 2, 8000, 16, 40},
        {"pcm32_8000.wav", 2, 8000, 16, 20},
        {"float32_44100.wav", 1, 44100, 16, 10},
        {"float32_plain_8000.wav", 2, 8000, 16, 40},
        {"float32_extensible_8000.wav", 2, 8000, 16, 40},
        {"float64_8000.wav", 2, 8000, 16, 40},
        {"mulaw_8000.wav", 2, 8000, 16, 40},
        {"alaw_8000.wav", 2, 8000, 16, 40},
        {"list26.wav", 1, 22050, 8, 100},
        {"ffmpeg_list26.wav", 2, 44100, 16, 100},        // a LIST of 26 bytes before "data"
        {"junk_bext_before_fmt.wav", 1, 22050, 8, 100},  // JUNK and an odd bext before "fmt "
        {"odd_pad_then_data.wav", 1, 22050, 8, 100},     // an odd chunk and its pad byte
        {"cue_after_data.wav", 1, 22050, 8, 100},        // a cue chunk holding "data" after it
        {"two_data.wav", 1, 22050, 8, 100},
        {"msadpcm_22050.wav", 1, 22050, 16, 100},
        {"msadpcm_stereo_8000.wav", 2, 8000, 16, 300},
        {"imaadpcm_stereo_8000.wav", 2, 8000, 16, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Fixture(c.file);
        SoundX sound;
        ASSERT_TRUE(sound.LoadWav(path.c_str()));
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.sampleRate, c.rate);
        EXPECT_EQ(sound.sampleBits, c.bits);
        EXPECT_EQ(sound.frameCount, c.frames);
        EXPECT_EQ(sound.byteCount, c.frames * c.channels * c.bits / 8);
        EXPECT_FLOAT_EQ(sound.duration, static_cast<float>(c.frames) / c.rate);
        ASSERT_NE(sound.data, nullptr);
        const std::string sox = SoxDecodes(path, c.bits);
        ASSERT_FALSE(sox.empty());
        // ADPCM's last block is padded; the sound ends where its "fact" chunk says, and sox
        // decodes the padding too.
        const bool padded = std::string(c.file).find("adpcm") != std::string::npos;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(sound.data), sound.byteCount), padded ? sox.substr(0, sound.byteCount) : sox);
    }
}

// A PCM file with the header as given: rate, block alignment and the bytes of its data chunk.
std::vector<uint8_t> PcmFile(uint32_t rate, uint16_t channels, uint16_t bits, uint16_t align, uint32_t dataBytes)
{
    std::vector<uint8_t> b;
    const auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto id = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    id("RIFF");
    put(36 + dataBytes, 4);
    id("WAVE");
    id("fmt ");
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * align, 4);
    put(align, 2);
    put(bits, 2);
    id("data");
    put(dataBytes, 4);
    for (uint32_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<uint8_t>(i * 13));
    return b;
}

// MS and IMA ADPCM as sox writes them (the compressed sound effects games ship), mono and
// stereo, with a last block cut short: decoded at load to the samples sox decodes.
TEST(WavReader, AdpcmFilesDecodeToTheSamplesSoxDecodes)
{
    ASSERT_EQ(system("command -v sox >/dev/null 2>&1"), 0) << "sox is missing (scripts/install-deps installs it)";
    ScratchFolder folder;
    const struct {
        const char* name;
        const char* make; // sox's arguments after the output format
        int32_t frames;   // what sox was asked for (its "fact" chunk)
    } cases[] = {
        {"ms_mono.wav", "-e ms-adpcm -c 1 -r 22050 ms_mono.wav synth 0.3 sine 440 sine 1500", 6615},
        {"ms_stereo.wav", "-e ms-adpcm -c 2 -r 44100 ms_stereo.wav synth 0.21 sine 300 square 900", 9261},
        {"ima_mono.wav", "-e ima-adpcm -c 1 -r 22050 ima_mono.wav synth 0.3 sine 440 sine 1500", 6615},
        {"ima_stereo.wav", "-e ima-adpcm -c 2 -r 44100 ima_stereo.wav synth 0.21 sine 300 square 900", 9261},
        {"ms_loud.wav", "-e ms-adpcm -c 1 -r 8000 ms_loud.wav synth 0.5 square 200 vol 0.99", 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(system((std::string("sox -n ") + c.make + " 2>/dev/null").c_str()), 0);
        SoundX sound;
        ASSERT_TRUE(sound.LoadWav(c.name));
        EXPECT_EQ(sound.sampleBits, 16);
        const std::string sox = SoxDecodes(folder.path() + "/" + c.name, 16);
        ASSERT_FALSE(sox.empty());
        // As long as sox made it ("fact"); sox decodes the last block's padding as well.
        EXPECT_EQ(sound.frameCount, c.frames);
        EXPECT_EQ(sound.byteCount, c.frames * 2 * sound.channels);
        ASSERT_LE(static_cast<size_t>(sound.byteCount), sox.size());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(sound.data), sound.byteCount), sox.substr(0, sound.byteCount));
    }
}

// 24-bit samples in 4-byte containers under a plain PCM format: the container's size comes
// from the block alignment, and the samples from its top bytes, or from its low bytes where the
// writer put them there (sign-extended).
TEST(WavReader, TwentyFourBitSamplesInFourByteContainersKeepTheirValues)
{
    ScratchFolder folder;
    const int16_t left[] = {1000, 30000, -32768, 123, -1}, right[] = {-2000, -30000, 32767, -456, 0};
    for (bool low : {false, true}) {
        SCOPED_TRACE(low ? "in the low bytes" : "in the top bytes");
        std::vector<uint8_t> file = PcmFile(8000, 2, 24, 8, 40);
        file.resize(44);
        for (int i = 0; i < 5; ++i)
            for (int16_t v : {left[i], right[i]}) {
                // The 24-bit sample v x 256 + 0x12, which rounds to v.
                const int32_t sample = v * 256 + 0x12;
                const uint32_t stored = low ? static_cast<uint32_t>(sample) : static_cast<uint32_t>(sample) << 8;
                for (int b = 0; b < 4; ++b) file.push_back(static_cast<uint8_t>(stored >> (8 * b)));
            }
        FILE* out = fopen("w.wav", "wb");
        fwrite(file.data(), 1, file.size(), out);
        fclose(out);
        SoundX sound;
        ASSERT_TRUE(sound.LoadWav("w.wav"));
        ASSERT_EQ(sound.frameCount, 5);
        ASSERT_EQ(sound.sampleBits, 16);
        const int16_t* got = reinterpret_cast<const int16_t*>(sound.data);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(got[2 * i], left[i]) << "frame " << i;
            EXPECT_EQ(got[2 * i + 1], right[i]) << "frame " << i;
        }
    }
}

// Samples are scaled by 32768 and limited to the 16-bit range. 0.5 becomes 16384; 1.0 would be
// 32768, one too many, and becomes 32767, while -1.0 fits exactly as -32768. The last value scales
// to 1.25 and rounds to 1.
TEST(WavReader, FloatingPointSamplesBeyondFullScaleAreClipped)
{
    ScratchFolder folder;
    // A mono 32-bit float file by hand: 0.5, -0.5, 2.0, -2.0, 1.0, -1.0, and a value between two steps.
    const float values[] = {0.5f, -0.5f, 2.0f, -2.0f, 1.0f, -1.0f, 1.25f / 32768};
    // The RIFF size is left at zero, and the load still has to succeed.
    std::string file = "RIFF" + std::string(4, '\0') + "WAVEfmt ";
    // Appends the low bytes of a value, lowest first, as WAV headers store their numbers.
    const auto le = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) file.push_back(static_cast<char>(v >> (8 * i)));
    };
    // The format chunk in order: its size 16, format 3 (floating point), one channel, 8000 frames
    // per second, 8000 * 4 = 32000 bytes per second, 4 bytes per frame, 32 bits per sample.
    le(16, 4), le(3, 2), le(1, 2), le(8000, 4), le(32000, 4), le(4, 2), le(32, 2);
    file += "data";
    le(sizeof values, 4);
    // The floats are copied as they lie in memory, which suits the file only on a little-endian
    // machine.
    file.append(reinterpret_cast<const char*>(values), sizeof values);
    FILE* out = fopen("clip.wav", "wb");
    fwrite(file.data(), 1, file.size(), out);
    // Must be closed before loading, or the bytes could still sit in the stream's buffer.
    fclose(out);
    SoundX sound;
    ASSERT_TRUE(sound.LoadWav("clip.wav"));
    // Stops the test before the line below reads seven samples from a shorter block.
    ASSERT_EQ(sound.frameCount, 7);
    const int16_t* s = reinterpret_cast<const int16_t*>(sound.data);
    EXPECT_EQ(std::vector<int16_t>(s, s + 7), (std::vector<int16_t>{16384, -16384, 32767, -32768, 32767, -32768, 1}));
}

TEST(WavReader, WhatTheEngineCannotPlayIsRefusedWithALineAndTheSoundStaysAsItWas)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    SoundX sound;
    ASSERT_TRUE(sound.LoadWav(Fixture("stereo16_44100.wav").c_str()));
    sound.dirty = false;
    const uint8_t* samples = sound.data;
    const struct {
        const char* file;
        const char* line;
    } cases[] = {
        {"three_channels.wav", "more than two channels (3 channels, 16 bits) - not loaded."},
        {"pcm12.wav", "PCM samples of a size that is not whole bytes (1 channels, 12 bits) - not loaded."},
        {"pcm20.wav", "PCM samples of a size that is not whole bytes (1 channels, 20 bits) - not loaded."},
        {"extensible_adpcm.wav", "extensible format with sub-format 2 is not decoded - not loaded."},
    };
    std::string expectedLog;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Fixture(c.file);
        EXPECT_FALSE(sound.LoadWav(path.c_str()));
        EXPECT_EQ(sound.channels, 2);
        EXPECT_EQ(sound.sampleRate, 44100);
        EXPECT_EQ(sound.sampleBits, 16);
        EXPECT_EQ(sound.frameCount, 1000);
        EXPECT_EQ(sound.byteCount, 4000);
        EXPECT_EQ(sound.data, samples);
        EXPECT_FALSE(sound.dirty);
        expectedLog += "LoadWav: " + path + ": " + c.line + "\n  ";
    }
    EXPECT_TRUE(zelvo::testing::MessageBoxes().empty());
    debugLog.CloseLog();
    EXPECT_EQ(folder.Read("debug.txt"), expectedLog);
}

// Files that loaded but could not play: refused at load, the sound as it was, one line each.
TEST(WavReader, FilesThatCouldNotPlayAreRefusedAtLoad)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    SoundX sound;
    ASSERT_TRUE(sound.LoadWav(Fixture("stereo16_44100.wav").c_str()));
    const uint8_t* samples = sound.data;
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        const char* line;
    } cases[] = {
        {"1 Hz", PcmFile(1, 1, 16, 2, 400), "a rate that cannot be played (100 to 200000 Hz) (1 Hz, block alignment 2, 400 bytes of samples)"},
        {"200001 Hz", PcmFile(200001, 1, 16, 2, 400), "a rate that cannot be played (100 to 200000 Hz) (200001 Hz, block alignment 2, 400 bytes of samples)"},
        {"2^31-1 Hz", PcmFile(2147483647, 1, 8, 1, 400), "a rate that cannot be played (100 to 200000 Hz) (2147483647 Hz, block alignment 1, 400 bytes of samples)"},
        {"block alignment 65535", PcmFile(22050, 2, 16, 65535, 400), "a block alignment wider than any sample frame (22050 Hz, block alignment 65535, 400 bytes of samples)"},
        {"an empty data chunk, as sox writes it", PcmFile(8000, 1, 16, 2, 0), "a \"data\" chunk without samples enough to play (8000 Hz, block alignment 2, 0 bytes of samples)"},
        {"one 8-bit sample", PcmFile(8000, 1, 8, 1, 1), "a \"data\" chunk without samples enough to play (8000 Hz, block alignment 1, 1 bytes of samples)"},
    };
    std::string expectedLog;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FILE* out = fopen("case.wav", "wb");
        fwrite(c.file.data(), 1, c.file.size(), out);
        fclose(out);
        EXPECT_FALSE(sound.LoadWav("case.wav"));
        EXPECT_EQ(sound.sampleRate, 44100);
        EXPECT_EQ(sound.channels, 2);
        EXPECT_EQ(sound.frameCount, 1000);
        EXPECT_EQ(sound.data, samples);
        expectedLog += std::string("LoadWav: case.wav: ") + c.line + " - not loaded.\n  ";
    }
    // The edges of what plays still load.
    for (uint32_t rate : {100u, 200000u}) {
        FILE* out = fopen("edge.wav", "wb");
        const std::vector<uint8_t> file = PcmFile(rate, 1, 16, 2, 8);
        fwrite(file.data(), 1, file.size(), out);
        fclose(out);
        EXPECT_TRUE(sound.LoadWav("edge.wav")) << rate;
        EXPECT_EQ(sound.frameCount, 4);
    }
    debugLog.CloseLog();
    EXPECT_EQ(folder.Read("debug.txt"), expectedLog);
}

// The load succeeds and takes over channels, rate and bits from the new file, while the block and
// its byte and frame counts stay those of the file before.
TEST(WavReader, AFileWithoutSamplesKeepsThePreviousOnesUnderItsNewFormat)
{
    SoundX sound;
    ASSERT_TRUE(sound.LoadWav(Fixture("stereo16_44100.wav").c_str()));
    const uint8_t* samples = sound.data;
    ASSERT_TRUE(sound.LoadWav(Fixture("no_data.wav").c_str()));
    // The same address: the block was neither freed nor copied.
    EXPECT_EQ(sound.data, samples);
    EXPECT_EQ(sound.byteCount, 4000);
    EXPECT_EQ(sound.frameCount, 1000);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.sampleRate, 22050);
    EXPECT_EQ(sound.sampleBits, 8);
    // A reload with samples replaces the block (the old one is freed: the sanitizer build tells).
    ASSERT_TRUE(sound.LoadWav(Fixture("list24.wav").c_str()));
    EXPECT_EQ(sound.byteCount, 100);
}

// A regular expression, hence the escaped dots. The four backslashes before an n match a backslash
// and the letter n, which is how the printed message box shows a line break.
const char* const FORMAT_INVALID_LINE =
    "zelvo: message box \"Zelvo Error\": \\.WAV Format Invalid: \\\\n\\\\nInvalid WAV Format\\. Not all types of "
    "WAV files are supported\\. Try saving your WAV file with a different program, or with 'extra wav "
    "information' turned off\\.\n";

// LoadWav does not return for these files: it shows the message and exits with -1, of which the
// system keeps the low eight bits, 255.
TEST(WavReaderDeathTest, AMalformedHeaderShowsTheFormatMessageAndEndsWithMinusOne)
{
    // This style starts the test program anew for each child instead of continuing from a bare
    // fork, which matters when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* file : {"bad_riff.wav", "rf64.wav", "bad_wave.wav", "data_before_fmt.wav",
                             "list_before_fmt_past_end.wav", "cut_in_header.wav", "cut_in_fmt.wav", "fmt_too_short.wav",
                             "fmt_size_huge.wav", "no_channels.wav", "four_bits.wav", "rate_zero.wav"}) {
        SCOPED_TRACE(file);
        const std::string path = Fixture(file);
        // Runs in a child process. If LoadWav came back, the child would print "loaded" and exit
        // with 0, failing both the code and the pattern, which is anchored to the whole error
        // output.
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

// 4 GiB and 64 bytes: a 32-bit size would wrap to a 64-byte sound. Refused as every file past
// 2 GiB is.
TEST(WavReaderDeathTest, AFilePast4GiBIsRefusedNotWrapped)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    const std::vector<uint8_t> header = PcmFile(8000, 1, 8, 1, 64);
    FILE* out = fopen("huge.wav", "wb");
    fwrite(header.data(), 1, header.size(), out);
    fclose(out);
    if (truncate("huge.wav", (int64_t{1} << 32) + 64) != 0) GTEST_SKIP() << "this file system makes no file of 4 GiB";
    EXPECT_EXIT(
        {
            SoundX sound;
            sound.LoadWav("huge.wav");
            fprintf(stderr, "loaded %d frames\n", sound.frameCount);
            exit(0);
        },
        ::testing::ExitedWithCode(255), std::string("^") + FORMAT_INVALID_LINE + "$");
    unlink("huge.wav");
}

TEST(WavReaderDeathTest, AMissingFileShowsTheNotFoundMessageAndEndsWithMinusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty working folder, so that no file of the name used below can exist.
    ScratchFolder folder;
    // The message must name the file as it was passed in. Returning from LoadWav would end the
    // child with 0 and fail the check.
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
    // A copy of the samples, since the sound itself is about to be cut.
    const std::string before(reinterpret_cast<char*>(sound.data), sound.byteCount);
    sound.dirty = false;

    // Comparisons with NAN are false, so only a length found to be shorter may change anything.
    for (float unchanged : {1.0f, 2.0f, -1.0f, NAN}) { // equal, longer, negative, not comparable
        SCOPED_TRACE(unchanged);
        sound.Shorten(unchanged);
        EXPECT_EQ(sound.frameCount, 22050);
        EXPECT_EQ(sound.byteCount, 22050);
        EXPECT_EQ(sound.duration, 1.0f);
        EXPECT_FALSE(sound.dirty);
    }
    sound.Shorten(0.5f);
    // 0.5 * 22050 = 11025 frames, of one byte each.
    EXPECT_EQ(sound.frameCount, 11025);
    EXPECT_EQ(sound.byteCount, 11025);
    EXPECT_EQ(sound.duration, 0.5f);
    EXPECT_TRUE(sound.dirty);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sound.data), sound.byteCount), before.substr(0, 11025));
    // Zero is a valid length and empties the sound, whereas a negative one is ignored.
    sound.Shorten(0.0f);
    EXPECT_EQ(sound.frameCount, 0);
    EXPECT_EQ(sound.byteCount, 0);
    EXPECT_EQ(sound.duration, 0.0f);
}

TEST(Shorten, CountsBytesByTheFrameSize)
{
    SoundX sound;
    ASSERT_TRUE(sound.LoadWav(Fixture("stereo16_44100.wav").c_str()));
    // 0.01 * 44100 = 441, and 441 * 4 = 1764 bytes.
    sound.Shorten(0.01f); // 441 frames of four bytes
    EXPECT_EQ(sound.frameCount, 441);
    EXPECT_EQ(sound.byteCount, 1764);
    ASSERT_TRUE(sound.LoadWav(Fixture("pcm24_44100.wav").c_str())); // now 16-bit samples
    // A float only comes close to 5 / 44100, yet the count has to be 5 and not 4. The ten bytes
    // show that the frame size is that of the converted samples, two bytes, and not the three of
    // the file.
    sound.Shorten(5.0f / 44100);
    EXPECT_EQ(sound.frameCount, 5);
    EXPECT_EQ(sound.byteCount, 10);
}

} // namespace
