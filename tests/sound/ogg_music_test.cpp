// Ogg Vorbis sounds and streamed music: LoadOgg against oggdec's decode of the same files (the
// fixtures of tests/fixtures/make-ogg-fixtures.sh), the files it refuses, and Music played
// through the mixer pulled by hand with the test clock stepped beside it, as a game's frames
// would: loops without a gap, late frames, a long stop, music played once, the shared format.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <engine/debug_log.h>
#include <platform/testing/testing.h>

#include "files/files_support.h"
#include "support/scratch_folder.h"

namespace {

using zelvo::testing::PullAudio;

std::string OggFixture(const std::string& name)
{
    return std::string(ZELVO_FIXTURES_DIR) + "/ogg/" + name;
}

// Vorbis decodes in floating point: Debian's libvorbis (what oggdec decoded the references with)
// gives the same samples; the pinned copy built for another processor may differ by 2.
#if defined(__EMSCRIPTEN__) || defined(_WIN32)
constexpr int VORBIS_TOLERANCE = 2;
#else
constexpr int VORBIS_TOLERANCE = 0;
#endif

// The largest difference of two equally long sample lists; -1 when their lengths differ.
int Furthest(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    if (a.size() != b.size()) return -1;
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

std::vector<int16_t> Samples(const SoundX& sound)
{
    std::vector<int16_t> out(static_cast<size_t>(sound.byteCount / 2));
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(sound.data[2 * i] | sound.data[2 * i + 1] << 8);
    return out;
}

TEST(LoadOgg, FilesDecodeAsOggdecDecodesThemAndAChainIsItsFirstStream)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    struct Case {
        const char* name;
        int32_t rate;
        uint16_t channels;
    };
    for (const Case& c : {Case{"stereo", 44100, 2}, Case{"mono22050", 22050, 1}, Case{"ffmpeg_mono", 22050, 1},
                          Case{"chained", 22050, 1}}) {
        SCOPED_TRACE(c.name);
        SoundX sound;
        ASSERT_TRUE(sound.LoadOgg(OggFixture(std::string(c.name) + ".ogg").c_str()));
        SoundX reference;
        ASSERT_TRUE(reference.LoadWav(OggFixture(std::string(c.name) + ".ref.wav").c_str()));
        EXPECT_EQ(sound.sampleRate, c.rate);
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.sampleBits, 16);
        EXPECT_EQ(sound.frameCount, reference.frameCount);
        EXPECT_EQ(sound.byteCount, sound.frameCount * 2 * c.channels);
        EXPECT_FLOAT_EQ(sound.duration, static_cast<float>(sound.frameCount) / c.rate);
        const int furthest = Furthest(Samples(sound), Samples(reference));
        EXPECT_GE(furthest, 0);
        EXPECT_LE(furthest, VORBIS_TOLERANCE);
        EXPECT_TRUE(sound.dirty);
    }
}

TEST(LoadOgg, WhatItCannotReadReturnsFalseKeepsTheSoundAndSaysWhy)
{
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"bad_opus.ogg", "not an Ogg Vorbis file (Opus, FLAC or another codec, or not Ogg) - not loaded."},
        {"bad_flac.ogg", "not an Ogg Vorbis file (Opus, FLAC or another codec, or not Ogg) - not loaded."},
        {"bad_notogg.ogg", "not an Ogg Vorbis file"},
        {"bad_three_channels.ogg", "more than two channels - not loaded."},
        {"bad_truncated.ogg", "the file is cut short or has bytes after its last page - not loaded."},
        {"bad_corrupt.ogg", "the stream is damaged (pages are missing or broken) - not loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        debugLog.OpenLog("debug.txt");
        SoundX sound;
        ASSERT_TRUE(sound.LoadOgg(OggFixture("mono22050.ogg").c_str()));
        const std::vector<int16_t> before = Samples(sound);
        EXPECT_FALSE(sound.LoadOgg(OggFixture(c.name).c_str()));
        EXPECT_EQ(sound.sampleRate, 22050);
        EXPECT_TRUE(Samples(sound) == before);
        const std::string log = folder.Read("debug.txt");
        EXPECT_NE(log.find("LoadOgg: " + OggFixture(c.name) + ": "), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    }
}

TEST(LoadOgg, AMissingFileShowsItsBoxAndEndsTheGame)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    zelvo::testing::ResetDesktop();
    files_test::CatchFatalEnds catching;
    SoundX sound;
    EXPECT_THROW(sound.LoadOgg("nowhere/tune.ogg"), files_test::FatalEndReached);
    ASSERT_EQ(zelvo::testing::MessageBoxes().size(), 1u);
    EXPECT_EQ(zelvo::testing::MessageBoxes()[0].caption, "Zelvo Error");
    EXPECT_EQ(zelvo::testing::MessageBoxes()[0].text.rfind(".OGG File Not Found: nowhere/tune.ogg\n\n", 0), 0u);
}

// A mono 16-bit WAV at the mixer's rate whose every sample differs from its neighbours and
// from silence: frame i holds Value(i).
int16_t Value(int64_t i)
{
    return static_cast<int16_t>((i * 7919) % 30000 - 15000 + ((i * 7919) % 30000 == 15000 ? 1 : 0));
}

void WriteWav(const std::string& path, int32_t frames)
{
    std::vector<uint8_t> bytes;
    const auto put32 = [&](uint32_t v) { for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(v >> (8 * k))); };
    const auto put16 = [&](uint16_t v) { bytes.push_back(static_cast<uint8_t>(v)); bytes.push_back(static_cast<uint8_t>(v >> 8)); };
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put32(36 + static_cast<uint32_t>(frames) * 2);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(1);
    put32(44100);
    put32(88200);
    put16(2);
    put16(16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put32(static_cast<uint32_t>(frames) * 2);
    for (int32_t i = 0; i < frames; ++i) put16(static_cast<uint16_t>(Value(i)));
    files_test::WriteBytes(path, bytes);
}

class MusicStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        zelvo::testing::ResetDesktop();
        zelvo::testing::PullAudioByHand();
        zelvo::testing::UseTestClock(true);
        ASSERT_EQ(DirectSoundCreate(nullptr, &Zelvo.directSound, nullptr), DS_OK);
        Zelvo.status = INIT_OK;
        debugLog.OpenLog("debug.txt");
    }
    void TearDown() override
    {
        ReleaseSoundList();
        Zelvo.status = NO_INIT;
        zelvo::testing::UseTestClock(false);
        zelvo::testing::ResetDesktop();
    }

    // `frames` frames of a game's life: the mixer pulls and the clock moves a frame (735 frames,
    // 1/60 s) at a time, each frame ending with the music's update. The left channel.
    std::vector<int16_t> Play(int64_t frames, int32_t step = 735)
    {
        std::vector<int16_t> left;
        for (int64_t done = 0; done < frames;) {
            const int32_t n = static_cast<int32_t>(std::min<int64_t>(step, frames - done));
            const std::vector<int16_t> part = PullAudio(n);
            for (int32_t i = 0; i < n; ++i) left.push_back(part[2 * i]);
            zelvo::testing::AdvanceTestClock(static_cast<int64_t>(n) * 1000000 / 44100);
            Zelvo.MusicUpdate();
            done += n;
        }
        return left;
    }

    ScratchFolder folder;
};

// Three seconds of music looped for eight: every frame is the file's, the first following the
// last, and a frame 250 ms late (the mixer goes on meanwhile) changes nothing.
TEST_F(MusicStream, ALoopIsSampleExactAndALateFrameDoesNotBreakIt)
{
    const int32_t length = 3 * 44100 + 17;
    WriteWav("tune.wav", length);
    Music music;
    ASSERT_TRUE(music.Open("tune.wav"));
    EXPECT_EQ(music.GetFrameCount(), length);
    ASSERT_TRUE(Zelvo.MusicPlay(&music, 1));
    std::vector<int16_t> heard = Play(2 * 44100);
    const std::vector<int16_t> late = Play(11025, 11025); // one frame of 250 ms
    heard.insert(heard.end(), late.begin(), late.end());
    const std::vector<int16_t> rest = Play(6 * 44100);
    heard.insert(heard.end(), rest.begin(), rest.end());
    for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], Value(static_cast<int64_t>(i % length))) << "frame " << i;
    EXPECT_TRUE(Zelvo.MusicPlaying(&music));

    Zelvo.MusicStop(&music);
    EXPECT_FALSE(Zelvo.MusicPlaying(&music));
    for (int16_t v : Play(1000)) ASSERT_EQ(v, 0);
}

// A stop longer than the buffer (a message box): the ring goes round meanwhile, but the first
// update after it plays on from the last part written, not what the buffer still held.
TEST_F(MusicStream, AfterALongStopTheMusicGoesOnFromWhereItWas)
{
    const int32_t length = 20 * 44100;
    WriteWav("tune.wav", length);
    Music music;
    ASSERT_TRUE(music.Open("tune.wav"));
    ASSERT_TRUE(Zelvo.MusicPlay(&music, 0));
    const int64_t before = 44100;
    Play(before);
    // 3.5 s with no frame: the mixer pulls, the clock moves, no update.
    PullAudio(3 * 44100 + 22050);
    zelvo::testing::AdvanceTestClock(3500000);
    Zelvo.MusicUpdate();
    const std::vector<int16_t> after = Play(44100);
    // What was written ahead at the last update: two seconds less the eighth of silence.
    const int64_t next = before + 2 * 44100 - 44100 / 8;
    for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], Value(next + static_cast<int64_t>(i))) << "frame " << i;
}

TEST_F(MusicStream, MusicPlayedOnceEndsAfterItsLastFrameAndTakesNoPartInTheSoundFormat)
{
    const int32_t length = 22050 + 5;
    WriteWav("short.wav", length);
    Music music;
    ASSERT_TRUE(music.Open("short.wav"));
    ASSERT_TRUE(Zelvo.MusicPlay(&music, 0));
    EXPECT_EQ(Zelvo.soundRate, 0) << "music fixes no shared format";
    const std::vector<int16_t> heard = Play(2 * 44100);
    for (int32_t i = 0; i < length; ++i) ASSERT_EQ(heard[static_cast<size_t>(i)], Value(i)) << "frame " << i;
    for (size_t i = length; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0) << "frame " << i;
    EXPECT_FALSE(Zelvo.MusicPlaying(&music));

    // Played again: from its start.
    ASSERT_TRUE(Zelvo.MusicPlay(&music, 0));
    const std::vector<int16_t> again = Play(100);
    for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(again[static_cast<size_t>(i)], Value(i));
}

// WAV files streamed: the samples LoadWav keeps of the same file, for every kind of sample the
// stream reads (24 and 32-bit PCM, 24 bits in 4-byte containers, floating point, extensible).
TEST_F(MusicStream, WavMusicStreamsWhatLoadWavLoads)
{
    // 24 bits in 4-byte containers, the sample in the top bytes: 0x00 then 3 bytes.
    {
        std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                      1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 24, 0, 'd', 'a', 't', 'a'};
        const uint32_t frames = 3000;
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>((frames * 4) >> (8 * k)));
        for (uint32_t i = 0; i < frames; ++i) {
            const int32_t v = static_cast<int32_t>((i * 2654435761u) >> 8) - (1 << 23);
            bytes.insert(bytes.end(), {0, static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)});
        }
        const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
        for (int k = 0; k < 4; ++k) bytes[4 + k] = static_cast<uint8_t>(riff >> (8 * k));
        files_test::WriteBytes("container24.wav", bytes);
    }
    const std::string fixtures = std::string(ZELVO_FIXTURES_DIR) + "/wav/";
    for (const std::string& path : {fixtures + "pcm24_44100.wav", fixtures + "float32_44100.wav",
                                    fixtures + "extensible24_44100.wav", fixtures + "stereo16_44100.wav",
                                    std::string("container24.wav")}) {
        SCOPED_TRACE(path);
        SoundX whole;
        ASSERT_TRUE(whole.LoadWav(path.c_str()));
        ASSERT_EQ(whole.sampleRate, 44100);
        ASSERT_EQ(whole.sampleBits, 16);
        Music music;
        ASSERT_TRUE(music.Open(path.c_str()));
        ASSERT_TRUE(Zelvo.MusicPlay(&music, 0));
        const std::vector<int16_t> heard = Play(whole.frameCount);
        const std::vector<int16_t> samples = Samples(whole);
        for (int32_t i = 0; i < whole.frameCount; ++i)
            ASSERT_EQ(heard[static_cast<size_t>(i)], samples[static_cast<size_t>(i) * whole.channels]) << "frame " << i;
        Zelvo.MusicStop(&music);
    }
}

// Ogg Vorbis streamed: the same samples LoadOgg decodes, and on the loop's next turn the first.
TEST_F(MusicStream, OggMusicStreamsWhatLoadOggDecodesAndLoops)
{
    SoundX whole;
    ASSERT_TRUE(whole.LoadOgg(OggFixture("stereo.ogg").c_str()));
    Music music;
    ASSERT_TRUE(music.Open(OggFixture("stereo.ogg").c_str()));
    EXPECT_EQ(music.GetChannels(), 2);
    EXPECT_EQ(music.GetSampleRate(), 44100);
    ASSERT_TRUE(Zelvo.MusicPlay(&music, 1));
    const std::vector<int16_t> heard = Play(static_cast<int64_t>(whole.frameCount) + 1000);
    const std::vector<int16_t> samples = Samples(whole);
    // The mixer's output of a stereo voice centred at full volume is its left channel as stored.
    for (size_t i = 0; i < heard.size(); ++i) {
        const size_t frame = i % static_cast<size_t>(whole.frameCount);
        ASSERT_EQ(heard[i], samples[frame * 2]) << "frame " << i;
    }
}

TEST_F(MusicStream, FilesThatCannotStreamAreRefusedAndTheGameGoesOn)
{
    struct Case {
        std::string path;
        const char* reason;
    };
    files_test::WriteBytes("noise.bin", std::vector<uint8_t>(100, 7));
    const Case cases[] = {
        {"nowhere/tune.ogg", "the file does not exist - no music."},
        {"noise.bin", "neither Ogg Vorbis nor WAV - no music."},
        {OggFixture("bad_three_channels.ogg"), "more than two channels - no music."},
        {OggFixture("bad_opus.ogg"), "not an Ogg Vorbis file"},
        {OggFixture("bad_notogg.ogg"), "no \"fmt \" chunk followed by a \"data\" chunk - no music."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Music music;
        EXPECT_FALSE(music.Open(c.path.c_str()));
        EXPECT_FALSE(music.IsOpen());
        EXPECT_FALSE(Zelvo.MusicPlay(&music, 1));
        EXPECT_FALSE(Zelvo.MusicPlaying(&music));
        const std::string log = folder.Read("debug.txt");
        EXPECT_NE(log.find("Music: " + c.path + ": " + c.reason), std::string::npos) << log;
    }
    EXPECT_TRUE(zelvo::testing::MessageBoxes().empty());
    EXPECT_NE(folder.Read("debug.txt").find("Music: MusicPlay of a music that is not open"), std::string::npos);
}

} // namespace
