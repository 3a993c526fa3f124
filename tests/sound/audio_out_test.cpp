// A whole game that plays a sound, run headless with ZELVO_AUDIO_OUT: the file must hold
// what the mixer played, sample for sample.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

uint32_t Le32(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::vector<int16_t> Samples16(const std::string& bytes, size_t from)
{
    std::vector<int16_t> samples((bytes.size() - from) / 2);
    memcpy(samples.data(), bytes.data() + from, samples.size() * 2);
    return samples;
}

TEST(AudioOut, AHeadlessGameWritesWhatItPlayedToTheFile)
{
    const std::string wav = std::string(ZELVO_FIXTURES_DIR) + "/wav/beep16_44100.wav";
    const GameRun run = RunGame("sound_scenarios", {"ZELVO_TEST_SCENARIO=play", "ZELVO_TEST_WAV=" + wav,
                                                    "ZELVO_AUDIO_OUT=out.wav", "ZELVO_DESKTOP=1024x768x16"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "loaded 1\nended\n");

    bool exists = false;
    const std::string out = ReadFile(run.folder + "/out.wav", &exists);
    ASSERT_TRUE(exists);
    ASSERT_GE(out.size(), 44u);
    // A 44100 Hz 16-bit stereo PCM file whose sizes match what it holds.
    EXPECT_EQ(out.substr(0, 4), "RIFF");
    EXPECT_EQ(Le32(out, 4), out.size() - 8);
    EXPECT_EQ(out.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32(out, 24), 44100u);
    EXPECT_EQ(Le32(out, 28), 44100u * 4);
    EXPECT_EQ(out.substr(36, 4), "data");
    EXPECT_EQ(Le32(out, 40), out.size() - 44);

    // The sound, mono, appears on both channels exactly, once, between silences.
    const std::string in = ReadFile(wav);
    const std::vector<int16_t> played = Samples16(out, 44);
    const std::vector<int16_t> sound = Samples16(in, 44);
    ASSERT_EQ(sound.size(), 2205u);
    size_t first = 0; // the first non-silent sample of each
    while (first < sound.size() && sound[first] == 0) ++first;
    size_t start = 0;
    while (start < played.size() && played[start] == 0) ++start;
    ASSERT_LT(start, played.size()) << "nothing but silence was written";
    ASSERT_EQ(start % 2, 0u);
    const size_t frame = start / 2 - first;
    ASSERT_GE(played.size() / 2, frame + sound.size()) << "the file ends inside the sound";
    for (size_t i = 0; i < sound.size(); ++i) {
        ASSERT_EQ(played[2 * (frame + i)], sound[i]) << "frame " << i;
        ASSERT_EQ(played[2 * (frame + i) + 1], sound[i]) << "frame " << i;
    }
    for (size_t s = 2 * (frame + sound.size()); s < played.size(); ++s) ASSERT_EQ(played[s], 0) << "sample " << s;
}

} // namespace
