// Whole games that play a sound: run headless with ZELVO_AUDIO_OUT, the file must hold what
// the mixer played, sample for sample; through the SDL device (in a private X server, with
// SDL's disk audio driver standing in for a sound card), SDL must receive the same.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/x_server.h"

namespace {

const std::string BEEP = std::string(ZELVO_FIXTURES_DIR) + "/wav/beep16_44100.wav"; // 2205 frames, mono

uint32_t Le32(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::vector<int16_t> Samples16(const std::string& bytes, size_t from)
{
    std::vector<int16_t> samples(bytes.size() > from ? (bytes.size() - from) / 2 : 0);
    if (!samples.empty()) memcpy(samples.data(), bytes.data() + from, samples.size() * 2);
    return samples;
}

// `played` (16-bit stereo) holds the mono beep exactly once on both channels, with silence
// before and after it.
void ExpectTheBeepOnce(const std::vector<int16_t>& played)
{
    const std::vector<int16_t> sound = Samples16(ReadFile(BEEP), 44);
    ASSERT_EQ(sound.size(), 2205u);
    size_t first = 0; // the first non-silent sample of each
    while (first < sound.size() && sound[first] == 0) ++first;
    size_t start = 0;
    while (start < played.size() && played[start] == 0) ++start;
    ASSERT_LT(start, played.size()) << "nothing but silence was played";
    ASSERT_EQ(start % 2, 0u);
    ASSERT_GE(start / 2, first);
    const size_t frame = start / 2 - first;
    ASSERT_GE(played.size() / 2, frame + sound.size()) << "the output ends inside the sound";
    for (size_t i = 0; i < sound.size(); ++i) {
        ASSERT_EQ(played[2 * (frame + i)], sound[i]) << "frame " << i;
        ASSERT_EQ(played[2 * (frame + i) + 1], sound[i]) << "frame " << i;
    }
    for (size_t s = 2 * (frame + sound.size()); s < played.size(); ++s) ASSERT_EQ(played[s], 0) << "sample " << s;
}

// The WAV file ZELVO_AUDIO_OUT wrote: 44100 Hz 16-bit stereo PCM whose sizes match what it holds.
std::vector<int16_t> ReadAudioOut(const std::string& path)
{
    bool exists = false;
    const std::string out = ReadFile(path, &exists);
    EXPECT_TRUE(exists);
    if (out.size() < 44) {
        ADD_FAILURE() << "no WAV header in " << path;
        return {};
    }
    EXPECT_EQ(out.substr(0, 4), "RIFF");
    EXPECT_EQ(Le32(out, 4), out.size() - 8);
    EXPECT_EQ(out.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32(out, 24), 44100u);
    EXPECT_EQ(Le32(out, 28), 44100u * 4);
    EXPECT_EQ(out.substr(36, 4), "data");
    EXPECT_EQ(Le32(out, 40), out.size() - 44);
    return Samples16(out, 44);
}

TEST(AudioOut, AHeadlessGameWritesWhatItPlayedToTheFile)
{
    const GameRun run = RunGame("sound_scenarios", {"ZELVO_TEST_SCENARIO=play", "ZELVO_TEST_WAV=" + BEEP,
                                                    "ZELVO_AUDIO_OUT=out.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "loaded 1\nended\n");
    ExpectTheBeepOnce(ReadAudioOut(run.folder + "/out.wav"));
}

TEST(AudioOut, TheSdlDeviceHandsTheMixersOutputToSdlAudio)
{
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    XServer server;
    ASSERT_TRUE(server.Start());
    const GameRun run = RunGame("sound_scenarios",
                                {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "SDL_AUDIODRIVER=disk",
                                 "SDL_DISKAUDIOFILE=sdl.raw", "ZELVO_TEST_SCENARIO=play", "ZELVO_TEST_WAV=" + BEEP,
                                 "ZELVO_AUDIO_OUT=out.wav",
                                 "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "loaded 1\nended\n");
    // SDL's driver writes each block the device pulled, 16-bit stereo as asked.
    const std::vector<int16_t> heard = Samples16(ReadFile(run.folder + "/sdl.raw"), 0);
    ExpectTheBeepOnce(heard);
    // And ZELVO_AUDIO_OUT recorded the same blocks. SDL's thread starts with the device paused
    // and may write whole blocks of its own silence before the first pull: those are not the
    // mixer's, and only they may be missing from the recording.
    const std::vector<int16_t> recorded = ReadAudioOut(run.folder + "/out.wav");
    size_t sdlSilence = 0;
    if (heard.size() > recorded.size()) sdlSilence = heard.size() - recorded.size();
    constexpr size_t BLOCK_SAMPLES = 1024 * 2;
    ASSERT_EQ(sdlSilence % BLOCK_SAMPLES, 0u) << "recorded " << recorded.size() << ", heard " << heard.size();
    ASSERT_LE(sdlSilence, BLOCK_SAMPLES * 2) << "more than SDL's start-up silence is missing";
    for (size_t i = 0; i < sdlSilence; ++i) ASSERT_EQ(heard[i], 0) << "sample " << i;
    EXPECT_TRUE(std::equal(heard.begin() + static_cast<std::ptrdiff_t>(sdlSilence), heard.end(), recorded.begin()));
}

} // namespace
