// DirectSound buffers of the virtual desktop: what CreateSoundBuffer refuses, the lock regions,
// the control ranges and lost buffers.
#include <gtest/gtest.h>

#include <dsound.h>

#include <cstring>
#include <vector>

#include <platform/testing/testing.h>

#include "support/direct_sound_test.h"
#include "support/pcm_format.h"

namespace {

class SoundBuffers : public DirectSoundTest {
protected:
    // At 8-bit mono one byte is one frame, so the tests can use any byte offset and length without
    // breaking alignment. The format starts at 22050 Hz, the value the frequency test expects
    // back. The three controls are on by default; passing 0 as flags gives a buffer whose setters
    // must refuse.
    LPDIRECTSOUNDBUFFER Make(DWORD bytes, DWORD flags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME)
    {
        WAVEFORMATEX format = PcmFormat(22050, 8, 1);
        DSBUFFERDESC description = {};
        description.dwSize = sizeof description;
        description.dwFlags = flags;
        description.dwBufferBytes = bytes;
        description.lpwfxFormat = &format;
        LPDIRECTSOUNDBUFFER buffer = nullptr;
        EXPECT_EQ(Create(description, &buffer), DS_OK);
        return buffer;
    }
};

TEST_F(SoundBuffers, CreateRefusesWhatThePlatformRefuses)
{
    // One creation attempt and its expected result. size goes into dwSize as it stands, so it can
    // contradict the real structure, and noFormat passes a null format pointer whatever format
    // holds.
    struct Case {
        const char* what;
        DWORD size;
        DWORD flags;
        DWORD bytes;
        WAVEFORMATEX format;
        bool noFormat;
        HRESULT expected;
    };
    const DWORD controls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    const DWORD size = sizeof(DSBUFFERDESC);
    WAVEFORMATEX float32 = PcmFormat(44100, 32, 2);
    float32.wFormatTag = 3;
    WAVEFORMATEX badAlign = PcmFormat(44100, 16, 2);
    // 16-bit stereo needs 2 * 16 / 8 = 4 bytes per frame, so 2 contradicts the other fields.
    badAlign.nBlockAlign = 2;
    WAVEFORMATEX badAverage = PcmFormat(44100, 16, 2);
    // The rate that fits is 44100 * 4 = 176400 bytes per second; this is the frame rate instead.
    badAverage.nAvgBytesPerSec = 44100;
    // Limits are tested from both sides: rates 100 and 200000 pass while 99 and 200001 fail, and 4
    // bytes pass while 3 fail. The 24-bit and three-channel cases use 6000 bytes, a multiple of
    // their 6-byte frames, so that the length is not what is wrong. The 36-byte description size
    // is right only where pointers take four bytes, hence the result chosen by sizeof.
    const Case cases[] = {
        {"8-bit mono", size, controls, 22050, PcmFormat(22050, 8, 1), false, DS_OK},
        {"16-bit stereo", size, controls, 4000, PcmFormat(44100, 16, 2), false, DS_OK},
        {"no controls", size, 0, 4000, PcmFormat(44100, 16, 2), false, DS_OK},
        {"the 32-bit description size", 36, controls, 4000, PcmFormat(44100, 16, 2), false,
         sizeof(DSBUFFERDESC) == 36 ? DS_OK : DSERR_INVALIDPARAM},
        {"description size 0", 0, controls, 4000, PcmFormat(44100, 16, 2), false, DSERR_INVALIDPARAM},
        {"the old 20-byte description", 20, controls, 4000, PcmFormat(44100, 16, 2), false, DSERR_INVALIDPARAM},
        {"unknown flag", size, controls | 0x80000000u, 4000, PcmFormat(44100, 16, 2), false, DSERR_INVALIDPARAM},
        {"primary buffer", size, DSBCAPS_PRIMARYBUFFER, 0, PcmFormat(44100, 16, 2), true, DSERR_UNSUPPORTED},
        {"3D", size, DSBCAPS_CTRL3D, 4000, PcmFormat(44100, 16, 2), false, DSERR_CONTROLUNAVAIL},
        {"no format", size, controls, 4000, PcmFormat(44100, 16, 2), true, DSERR_INVALIDPARAM},
        {"float samples", size, controls, 4000, float32, false, DSERR_BADFORMAT},
        {"24-bit", size, controls, 6000, PcmFormat(44100, 24, 2), false, DSERR_BADFORMAT},
        {"4-bit", size, controls, 4000, PcmFormat(44100, 4, 2), false, DSERR_BADFORMAT},
        {"three channels", size, controls, 6000, PcmFormat(44100, 16, 3), false, DSERR_BADFORMAT},
        {"no channels", size, controls, 4000, PcmFormat(44100, 16, 0), false, DSERR_BADFORMAT},
        {"block alignment", size, controls, 4000, badAlign, false, DSERR_BADFORMAT},
        {"average byte rate", size, controls, 4000, badAverage, false, DSERR_BADFORMAT},
        {"rate 100", size, controls, 4000, PcmFormat(100, 16, 2), false, DS_OK},
        {"rate 99", size, controls, 4000, PcmFormat(99, 16, 2), false, DSERR_INVALIDPARAM},
        {"rate 200000", size, controls, 4000, PcmFormat(200000, 16, 2), false, DS_OK},
        {"rate 200001", size, controls, 4000, PcmFormat(200001, 16, 2), false, DSERR_INVALIDPARAM},
        {"4 bytes", size, controls, 4, PcmFormat(22050, 8, 1), false, DS_OK},
        {"3 bytes", size, controls, 3, PcmFormat(22050, 8, 1), false, DSERR_INVALIDPARAM},
        {"0 bytes", size, controls, 0, PcmFormat(22050, 8, 1), false, DSERR_INVALIDPARAM},
        {"past DSBSIZE_MAX", size, controls, 0x10000000, PcmFormat(22050, 8, 1), false, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WAVEFORMATEX format = c.format;
        DSBUFFERDESC description = {};
        description.dwSize = c.size;
        description.dwFlags = c.flags;
        description.dwBufferBytes = c.bytes;
        description.lpwfxFormat = c.noFormat ? nullptr : &format;
        LPDIRECTSOUNDBUFFER buffer = reinterpret_cast<LPDIRECTSOUNDBUFFER>(&format); // must be overwritten
        EXPECT_EQ(Create(description, &buffer), c.expected);
        if (c.expected != DS_OK) {
            // The pointer started out non-null, so null here shows that the refusing call itself
            // cleared it.
            EXPECT_EQ(buffer, nullptr);
        } else {
            DSBCAPS caps = {};
            caps.dwSize = sizeof caps;
            ASSERT_EQ(buffer->GetCaps(&caps), DS_OK);
            EXPECT_EQ(caps.dwBufferBytes, c.bytes);
        }
    }
    // Callers fill in these sizes, so the layouts are pinned. WAVEFORMATEX reaches 18 only when
    // packed; natural alignment would round it up to 20.
    EXPECT_EQ(sizeof(DSBCAPS), 20u);
    EXPECT_EQ(sizeof(WAVEFORMATEX), 18u);
}

TEST_F(SoundBuffers, GetCapsWantsTheTwentyByteSize)
{
    LPDIRECTSOUNDBUFFER buffer = Make(100);
    DSBCAPS caps = {};
    caps.dwSize = 24;
    EXPECT_EQ(buffer->GetCaps(&caps), DSERR_INVALIDPARAM);
    caps.dwSize = 20;
    EXPECT_EQ(buffer->GetCaps(&caps), DS_OK);
    EXPECT_EQ(caps.dwBufferBytes, 100u);
    // The mask ignores other bits that may be set. DSBCAPS_LOCSOFTWARE was not asked for by Make,
    // but the buffer reports where it lives.
    EXPECT_EQ(caps.dwFlags & (DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE),
              static_cast<DWORD>(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE));
}

TEST_F(SoundBuffers, ALockPastTheEndWrapsIntoASecondRegion)
{
    LPDIRECTSOUNDBUFFER buffer = Make(100);
    LPVOID one = nullptr, two = nullptr;
    DWORD oneBytes = 0, twoBytes = 0;
    ASSERT_EQ(buffer->Lock(0, 100, &one, &oneBytes, &two, &twoBytes, 0), DS_OK);
    // Every byte holds its own offset, so later reads show which part of the buffer a region
    // points to.
    for (int i = 0; i < 100; ++i) static_cast<uint8_t*>(one)[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(twoBytes, 0u);
    EXPECT_EQ(two, nullptr);
    ASSERT_EQ(buffer->Unlock(one, oneBytes, two, twoBytes), DS_OK);

    // 90 + 20 = 110 passes the end by 10: the first region is bytes 90 to 99 and the second bytes
    // 0 to 9. Hence the first region begins with 90 and the second ends with 9.
    ASSERT_EQ(buffer->Lock(90, 20, &one, &oneBytes, &two, &twoBytes, 0), DS_OK);
    EXPECT_EQ(oneBytes, 10u);
    EXPECT_EQ(twoBytes, 10u);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(one)[0], 90);  // the regions hold the buffer's bytes
    EXPECT_EQ(static_cast<uint8_t*>(two)[9], 9);
    memset(one, 0xAA, oneBytes);
    memset(two, 0xBB, twoBytes);
    ASSERT_EQ(buffer->Unlock(one, oneBytes, two, twoBytes), DS_OK);

    // Read back through a whole-buffer lock.
    ASSERT_EQ(buffer->Lock(0, 0, &one, &oneBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(oneBytes, 100u);
    const uint8_t* bytes = static_cast<uint8_t*>(one);
    EXPECT_EQ(bytes[0], 0xBB);
    EXPECT_EQ(bytes[9], 0xBB);
    EXPECT_EQ(bytes[10], 10);
    EXPECT_EQ(bytes[89], 89);
    EXPECT_EQ(bytes[90], 0xAA);
    EXPECT_EQ(bytes[99], 0xAA);
    EXPECT_EQ(buffer->Unlock(one, 0, nullptr, 0), DS_OK); // nothing written back
}

TEST_F(SoundBuffers, LockAndUnlockRefuseWhatTheyCannotGive)
{
    LPDIRECTSOUNDBUFFER buffer = Make(100);
    LPVOID one = nullptr, two = nullptr;
    DWORD oneBytes = 0, twoBytes = 0;
    // An offset must be below the size and a length between 1 and the size; length 0 is accepted
    // only with DSBLOCK_ENTIREBUFFER. The first pointer is required even when the region would
    // fit.
    EXPECT_EQ(buffer->Lock(100, 1, &one, &oneBytes, &two, &twoBytes, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 101, &one, &oneBytes, &two, &twoBytes, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 0, &one, &oneBytes, &two, &twoBytes, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 10, nullptr, &oneBytes, &two, &twoBytes, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(one, 0, nullptr, 0), DSERR_INVALIDCALL); // nothing locked

    ASSERT_EQ(buffer->Lock(10, 10, &one, &oneBytes, &two, &twoBytes, 0), DS_OK);
    // Bytes 30 to 39 do not overlap the held 10 to 19, yet a second lock is refused while one is
    // out. The refused call must leave the pointer alone, because the unlocks below still use it
    // for the first region.
    EXPECT_EQ(buffer->Lock(30, 10, &one, &oneBytes, &two, &twoBytes, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(buffer->Unlock(one, 11, nullptr, 0), DSERR_INVALIDPARAM); // more than was locked
    EXPECT_EQ(buffer->Unlock(static_cast<uint8_t*>(one) + 1, 5, nullptr, 0), DSERR_INVALIDPARAM);
    // Succeeds only because the two refused unlocks above left the region locked.
    EXPECT_EQ(buffer->Unlock(one, 10, nullptr, 0), DS_OK);

    // Without a second pointer a lock does not wrap.
    ASSERT_EQ(buffer->Lock(95, 10, &one, &oneBytes, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(oneBytes, 5u);
    EXPECT_EQ(buffer->Unlock(one, 5, nullptr, 0), DS_OK);
}

TEST_F(SoundBuffers, VolumePanAndFrequencyOutsideTheirRangesKeepTheOldSetting)
{
    LPDIRECTSOUNDBUFFER buffer = Make(100);
    // Starts at a value that is not the expected volume, so the 0 below must have been written by
    // GetVolume.
    LONG value = 1;
    DWORD frequency = 0;
    ASSERT_EQ(buffer->GetVolume(&value), DS_OK);
    EXPECT_EQ(value, 0);
    // Volume is in hundredths of a decibel, so this is -25 dB. The refused values lie one step
    // outside the range of -10000 to 0, and the read afterwards must still give -2500.
    EXPECT_EQ(buffer->SetVolume(-2500), DS_OK);
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->GetVolume(&value), DS_OK);
    EXPECT_EQ(value, -2500);
    EXPECT_EQ(buffer->SetVolume(DSBVOLUME_MIN), DS_OK);

    EXPECT_EQ(buffer->SetPan(-10000), DS_OK);
    EXPECT_EQ(buffer->SetPan(10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetPan(-10001), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->GetPan(&value), DS_OK);
    EXPECT_EQ(value, -10000);
    EXPECT_EQ(buffer->SetPan(10000), DS_OK);

    ASSERT_EQ(buffer->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, 22050u);
    EXPECT_EQ(buffer->SetFrequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetFrequency(200001), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetFrequency(44100), DS_OK);
    // DSBFREQUENCY_ORIGINAL is 0 and is accepted although it lies below the lower limit of 100; it
    // brings back the format's own 22050.
    EXPECT_EQ(buffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    ASSERT_EQ(buffer->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, 22050u);

    // Without control flags even values within range are refused, including the rate the buffer
    // already has.
    LPDIRECTSOUNDBUFFER plain = Make(100, 0);
    EXPECT_EQ(plain->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
}

TEST_F(SoundBuffers, PositionAndPlayArgumentsAreChecked)
{
    LPDIRECTSOUNDBUFFER buffer = Make(100);
    DWORD play = 1, write = 1, status = 9;
    // Positions run from 0 to 99, so the size itself is already outside.
    EXPECT_EQ(buffer->SetCurrentPosition(100), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetCurrentPosition(40), DS_OK);
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 40u);
    EXPECT_EQ(write, 40u);
    // Each call has one wrong argument: the reserved value, the priority, and a flag other than
    // DSBPLAY_LOOPING. The status of 0 afterwards shows that none of them started the buffer.
    EXPECT_EQ(buffer->Play(1, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Play(0, 1, 0), DSERR_INVALIDPARAM); // priority needs DSBCAPS_LOCDEFER
    EXPECT_EQ(buffer->Play(0, 0, 2), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    EXPECT_EQ(buffer->Stop(), DS_OK);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    // An exact 40 also means that the cursor did not move between Play and Stop.
    EXPECT_EQ(play, 40u); // Stop keeps the position
}

TEST_F(SoundBuffers, APlannedLostLockLosesTheBufferUntilRestore)
{
    LPDIRECTSOUNDBUFFER buffer = Make(100);
    // The buffer has to be playing first, so that the status below can show that the loss also
    // ended playback.
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The plan makes the first Lock call fail with DSERR_BUFFERLOST, and the failure really puts
    // the buffer in the lost state rather than just returning a code.
    ASSERT_TRUE(zelvo::testing::SetFaultPlan("IDirectSoundBuffer::Lock#1=DSERR_BUFFERLOST"));
    LPVOID one = nullptr, two = nullptr;
    DWORD oneBytes = 0, twoBytes = 0, status = 0;
    EXPECT_EQ(buffer->Lock(0, 100, &one, &oneBytes, &two, &twoBytes, 0), DSERR_BUFFERLOST);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, static_cast<DWORD>(DSBSTATUS_BUFFERLOST)); // and no longer playing
    // The plan named only call 1, so this second refusal comes from the buffer's own state, as
    // does the one from Play. Restore is what ends it.
    EXPECT_EQ(buffer->Lock(0, 100, &one, &oneBytes, &two, &twoBytes, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DS_OK);
    EXPECT_EQ(buffer->Lock(0, 100, &one, &oneBytes, &two, &twoBytes, 0), DS_OK);
    EXPECT_EQ(buffer->Unlock(one, oneBytes, two, twoBytes), DS_OK);
    EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // Refused calls are counted too: the planned failure, the one on the lost buffer and the lock
    // after Restore.
    EXPECT_EQ(zelvo::testing::CallCount("IDirectSoundBuffer::Lock"), 3);
}

} // namespace
