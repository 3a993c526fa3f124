// The mixer's output, pulled frame by frame: exact samples, gain and pan in decibels,
// resampling, play once, loops, and the saturating sum.
#include <gtest/gtest.h>

#include <dsound.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <platform/testing/testing.h>

#include "support/direct_sound_test.h"
#include "support/pcm_format.h"

namespace {

using zelvo::testing::PullAudio;

// DirectSound refuses SetVolume, SetPan and SetFrequency on a buffer not created with the matching
// flag, so each buffer made here asks for all three.
constexpr DWORD CONTROLS = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// Adds Make to the DirectSound fixture, so that a test can state its samples as plain numbers and
// compare them with what PullAudio returns.
class Mixer : public DirectSoundTest {
protected:
    // A buffer holding `samples` (interleaved; 8-bit values 0..255 or 16-bit signed values).
    LPDIRECTSOUNDBUFFER Make(DWORD rate, WORD bits, WORD channels, const std::vector<int>& samples)
    {
        WAVEFORMATEX format = PcmFormat(rate, bits, channels);
        DSBUFFERDESC description = {};
        description.dwSize = sizeof description;
        description.dwFlags = CONTROLS;
        // The vector already counts every channel's value, so channels do not enter here:
        // Ramp(300, 2) holds 600 values, 1200 bytes at 16 bits.
        description.dwBufferBytes = static_cast<DWORD>(samples.size() * bits / 8);
        description.lpwfxFormat = &format;
        LPDIRECTSOUNDBUFFER buffer = nullptr;
        EXPECT_EQ(Create(description, &buffer), DS_OK);
        // A fatal gtest assertion cannot stand in a function that returns a value, so a failed
        // creation is recorded above and left here with null.
        if (!buffer) return nullptr;
        LPVOID one = nullptr;
        DWORD oneBytes = 0;
        // DSBLOCK_ENTIREBUFFER makes the byte count of 0 irrelevant, and a lock from offset 0
        // comes in one piece, so no second pointer is needed.
        EXPECT_EQ(buffer->Lock(0, 0, &one, &oneBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        uint8_t* bytes = static_cast<uint8_t*>(one);
        for (size_t i = 0; i < samples.size(); ++i) {
            if (bits == 8) {
                bytes[i] = static_cast<uint8_t>(samples[i]);
            } else {
                // Going through uint16_t makes the shift below work on plain bits. The low byte
                // goes first: -2 is 0xFFFE, stored as FE FF.
                const uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(samples[i]));
                bytes[2 * i] = static_cast<uint8_t>(v);
                bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
            }
        }
        EXPECT_EQ(buffer->Unlock(one, oneBytes, nullptr, 0), DS_OK);
        return buffer;
    }
};

// A 16-bit ramp over the whole range, different on each channel.
std::vector<int> Ramp(int frames, int channels)
{
    std::vector<int> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // Dividing by frames - 1 puts the last frame exactly on the far end: with 300 frames,
            // step runs from 0 to 65535, so channel 0 goes from -32768 to 32767. It needs at least
            // two frames.
            const int step = i * 65535 / (frames - 1);
            samples.push_back(c == 0 ? -32768 + step : 32767 - step);
        }
    return samples;
}

TEST_F(Mixer, APlayedBufferAppearsSampleExactAtFullVolumeCentred)
{
    const std::vector<int> mono = Ramp(300, 1);
    const std::vector<int> stereo = Ramp(300, 2);
    std::vector<int> eight;
    for (int i = 0; i < 256; ++i) eight.push_back(i);

    struct Case {
        const char* what;
        WORD bits, channels;
        // A reference, so the vectors above must outlive the loop over the cases.
        const std::vector<int>& samples;
    };
    for (const Case& c : {Case{"16-bit mono", 16, 1, mono}, Case{"16-bit stereo", 16, 2, stereo},
                          Case{"8-bit mono", 8, 1, eight}}) {
        SCOPED_TRACE(c.what);
        LPDIRECTSOUNDBUFFER buffer = Make(44100, c.bits, c.channels, c.samples);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        const int frames = static_cast<int>(c.samples.size()) / c.channels;
        // Pulling exactly the buffer's length plays it out, so nothing of it is left to mix into
        // the next case.
        const std::vector<int16_t> out = PullAudio(frames);
        for (int i = 0; i < frames; ++i) {
            const int left = c.samples[i * c.channels];
            // The last channel of the frame: for mono that is the same sample as left, for stereo
            // the one after it.
            const int right = c.samples[i * c.channels + c.channels - 1];
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            const int expectedLeft = c.bits == 8 ? (left - 128) * 256 : left;
            const int expectedRight = c.bits == 8 ? (right - 128) * 256 : right;
            ASSERT_EQ(out[2 * i], expectedLeft) << "frame " << i;
            ASSERT_EQ(out[2 * i + 1], expectedRight) << "frame " << i;
        }
    }
}

TEST_F(Mixer, VolumeAttenuatesInHundredthsOfADecibel)
{
    const std::vector<int> samples = Ramp(400, 1);
    LPDIRECTSOUNDBUFFER buffer = Make(44100, 16, 1, samples);
    for (LONG volume : {-2500, -5000, -600}) {
        SCOPED_TRACE(volume);
        ASSERT_EQ(buffer->SetVolume(volume), DS_OK);
        // Each round starts at frame 0, so that out[2 * i] lines up with samples[i].
        ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        const std::vector<int16_t> out = PullAudio(400);
        // Hundredths of a decibel over 100 and then over 20 give the exponent: -600 is -6 dB,
        // 10^-0.3, about 0.501.
        const double gain = std::pow(10.0, volume / 2000.0);
        for (int i = 0; i < 400; ++i) {
            ASSERT_NEAR(out[2 * i], samples[i] * gain, 1.0) << "frame " << i;
            ASSERT_NEAR(out[2 * i + 1], samples[i] * gain, 1.0) << "frame " << i;
        }
    }
}

TEST_F(Mixer, PanAttenuatesTheOtherSide)
{
    const std::vector<int> samples = Ramp(400, 1);
    LPDIRECTSOUNDBUFFER buffer = Make(44100, 16, 1, samples);
    struct Case {
        LONG pan;
        double leftDb, rightDb;
    };
    // A negative pan lowers the right side and a positive one the left, and the other side stays
    // at full volume. At -100 dB the gain is 0.00001, so even a full-scale sample falls below 1,
    // within the tolerance of silence.
    for (const Case& c : {Case{-10000, 0, -100}, Case{10000, -100, 0}, Case{-2000, 0, -20}, Case{600, -6, 0}}) {
        SCOPED_TRACE(c.pan);
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        const std::vector<int16_t> out = PullAudio(400);
        for (int i = 0; i < 400; ++i) {
            ASSERT_NEAR(out[2 * i], samples[i] * std::pow(10.0, c.leftDb / 20), 1.0) << "frame " << i;
            ASSERT_NEAR(out[2 * i + 1], samples[i] * std::pow(10.0, c.rightDb / 20), 1.0) << "frame " << i;
        }
    }
}

TEST_F(Mixer, ABufferPlayedOnceEndsStopsAndGoesBackToItsStart)
{
    LPDIRECTSOUNDBUFFER buffer = Make(44100, 16, 1, std::vector<int>(100, 1000));
    ASSERT_EQ(buffer->SetCurrentPosition(100), DS_OK); // bytes: frame 50
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> out = PullAudio(80);
    for (int i = 0; i < 80; ++i) ASSERT_EQ(out[2 * i], i < 50 ? 1000 : 0) << "frame " << i;
    // Both start at 9 so that a 0 read below must have been written by the calls.
    DWORD status = 9, play = 9;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 0u);
}

TEST_F(Mixer, ALoopingBufferWrapsToItsStart)
{
    std::vector<int> samples;
    for (int i = 0; i < 70; ++i) samples.push_back(i * 100 - 3000);
    LPDIRECTSOUNDBUFFER buffer = Make(44100, 16, 1, samples);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const std::vector<int16_t> out = PullAudio(175);
    // 175 frames are two whole passes of 70 and 35 frames of a third. The values within a pass all
    // differ, so a wrap one frame early or late shows.
    for (int i = 0; i < 175; ++i) ASSERT_EQ(out[2 * i], samples[i % 70]) << "frame " << i;
    DWORD status = 0, play = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    // The position is in bytes: 35 frames into the third pass, two bytes each.
    EXPECT_EQ(play, 35u * 2);
}

TEST_F(Mixer, OtherRatesAreResampledByLinearInterpolation)
{
    std::vector<int> samples;
    // Neighbours lie far apart, so holding a sample instead of interpolating would miss by about
    // 1500.
    for (int i = 0; i < 100; ++i) samples.push_back((i % 7) * 3001 - 9000);
    LPDIRECTSOUNDBUFFER buffer = Make(22050, 16, 1, samples);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // Half the device's rate: each frame, then the point halfway to the next; the last one held.
    const std::vector<int16_t> out = PullAudio(210);
    for (int i = 0; i < 100; ++i) {
        // Each source frame gives two output frames of two channels, so source frame i lands at
        // index 4 * i and its halfway point at 4 * i + 2.
        ASSERT_EQ(out[4 * i], samples[i]) << "frame " << i;
        const int next = samples[i < 99 ? i + 1 : i];
        // Half a unit is allowed because the midpoint may not be whole: between -9000 and -5999 it
        // is -7499.5.
        ASSERT_NEAR(out[4 * i + 2], (samples[i] + next) / 2.0, 0.5) << "frame " << i;
    }
    for (int i = 200; i < 210; ++i) ASSERT_EQ(out[2 * i], 0) << "frame " << i;

    // Four times the rate plays a quarter of the frames, and SetFrequency changes it while stopped.
    ASSERT_EQ(buffer->SetFrequency(176400), DS_OK);
    // No SetCurrentPosition is needed: the buffer ran out above and went back to its start.
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> fast = PullAudio(30);
    // 176400 / 44100 is a step of four source frames, which lands on whole frames, so the samples
    // are exact.
    for (int i = 0; i < 25; ++i) ASSERT_EQ(fast[2 * i], samples[4 * i]) << "frame " << i;
    for (int i = 25; i < 30; ++i) ASSERT_EQ(fast[2 * i], 0) << "frame " << i;
}

TEST_F(Mixer, BuffersSumAndTheSumSaturates)
{
    LPDIRECTSOUNDBUFFER a = Make(44100, 16, 2, {20000, -20000, 10000, 30000, -1, 0});
    LPDIRECTSOUNDBUFFER b = Make(44100, 16, 2, {20000, -20000, 5000, 10000, 1, 0});
    // Four frames against three in the others; the mono samples go to both sides.
    LPDIRECTSOUNDBUFFER c = Make(44100, 8, 1, {255, 128, 0, 128});
    ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> out = PullAudio(4);
    // The 8-bit buffer adds 32512, 0, -32768 to both sides. Frame 0: 20000 + 20000 + 32512
    // saturates; -20000 - 20000 + 32512 does not. Frame 2: -1 + 1 - 32768 is at the limit.
    EXPECT_EQ(out[0], 32767);
    // Only the final sum may be clamped: limiting -40000 to -32768 before adding 32512 would give
    // -256.
    EXPECT_EQ(out[1], -7488);
    EXPECT_EQ(out[2], 15000);
    EXPECT_EQ(out[3], 32767);
    EXPECT_EQ(out[4], -32768);
    EXPECT_EQ(out[5], -32768);
    // The two stereo buffers have ended by frame 3, and the third one's 128 is silence.
    EXPECT_EQ(out[6], 0);
    EXPECT_EQ(out[7], 0);
}

} // namespace
