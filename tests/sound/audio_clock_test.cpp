// The headless device's audio runs on the platform's clock: with the test clock on, a playing
// buffer moves exactly as far as the test steps the clock, and not at all while it stands, so
// timing tests of sound need no real time.
#include <gtest/gtest.h>

#include <dsound.h>

#include <chrono>
#include <thread>

#include <platform/devices/device.h>
#include <platform/testing/testing.h>

#include "support/pcm_format.h"

namespace {

DWORD PlayPosition(LPDIRECTSOUNDBUFFER buffer)
{
    DWORD play = 0, write = 0;
    EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    return play;
}

// Waits (in real time, for the device's thread) until the position is `wanted`; the last one seen.
DWORD WaitForPosition(LPDIRECTSOUNDBUFFER buffer, DWORD wanted)
{
    DWORD position = PlayPosition(buffer);
    for (int i = 0; i < 400 && position != wanted; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        position = PlayPosition(buffer);
    }
    return position;
}

TEST(HeadlessAudioClock, APlayingBufferMovesExactlyAsFarAsTheTestClockIsStepped)
{
    zelvo::platform::UseDevice(&zelvo::platform::OpenHeadlessDevice());
    zelvo::testing::UseTestClock(true);
    LPDIRECTSOUND directSound = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &directSound, nullptr), DS_OK);
    WAVEFORMATEX format = PcmFormat(44100, 16, 1);
    DSBUFFERDESC description = {};
    description.dwSize = sizeof description;
    description.dwBufferBytes = 44100 * 2; // one second
    description.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    ASSERT_EQ(directSound->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // real time passes; the clock stands
    EXPECT_EQ(PlayPosition(buffer), 0u);

    zelvo::testing::AdvanceTestClock(100000); // 100 ms: 4410 frames
    EXPECT_EQ(WaitForPosition(buffer, 4410 * 2), 4410u * 2);
    Sleep(250); // the platform's Sleep moves the test clock too: 11025 frames more
    EXPECT_EQ(WaitForPosition(buffer, (4410 + 11025) * 2), (4410u + 11025) * 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(PlayPosition(buffer), (4410u + 11025) * 2) << "moved with the clock standing";

    buffer->Release();
    directSound->Release();
    zelvo::testing::UseTestClock(false);
}

} // namespace
