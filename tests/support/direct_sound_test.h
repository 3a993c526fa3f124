// direct_sound_test.h: a test fixture with DirectSound started on a fresh virtual desktop whose
// audio is pulled by the test (zelvo::testing::PullAudio), and the buffers a test made released
// at its end.
#ifndef ZELVO_TESTS_SUPPORT_DIRECT_SOUND_TEST_H
#define ZELVO_TESTS_SUPPORT_DIRECT_SOUND_TEST_H

#include <gtest/gtest.h>

#include <dsound.h>

#include <vector>

#include <platform/testing/testing.h>

class DirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zelvo::testing::ResetDesktop();
        zelvo::testing::PullAudioByHand();
        ASSERT_EQ(DirectSoundCreate(nullptr, &directSound, nullptr), DS_OK);
    }
    void TearDown() override
    {
        for (LPDIRECTSOUNDBUFFER buffer : made) buffer->Release();
        if (directSound) directSound->Release();
        zelvo::testing::ResetDesktop();
    }

    // CreateSoundBuffer; a buffer it makes is released when the test ends.
    HRESULT Create(const DSBUFFERDESC& description, LPDIRECTSOUNDBUFFER* buffer)
    {
        const HRESULT result = directSound->CreateSoundBuffer(&description, buffer, nullptr);
        if (result == DS_OK) made.push_back(*buffer);
        return result;
    }

    LPDIRECTSOUND directSound = nullptr;
    std::vector<LPDIRECTSOUNDBUFFER> made;
};

#endif
