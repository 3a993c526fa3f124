// Sound playback on the engine object: registration in one shared format, buffer sizes,
// uploads and their failures, play, resume, rewind and stop, and what the mixer then plays.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <engine/debug_log.h>
#include <platform/testing/testing.h>

#include "support/scratch_folder.h"
#include "support/sound_fixture.h"

namespace {

using zelvo::testing::PullAudio;

// A sound in memory, as LoadWav would leave it; 16-bit samples are i * 7 - 3000 (signed),
// 8-bit ones i & 0xFF.
void Fill(SoundX& sound, int32_t rate, uint16_t bits, uint16_t channels, int32_t frames)
{
    // No 16-bit sample is 0, since 3000 is not a multiple of 7, so silence can't pass for sound.
    // Neighbours differ by 7, so a position wrong by one frame fails an exact comparison: sample 0
    // is -3000, sample 99 is -2307 and sample 100 is -2300.
    FillSound(sound, rate, bits, channels, frames, [bits](int32_t i) { return bits == 8 ? i & 0xFF : i * 7 - 3000; });
}

// Asks the platform, not the engine, for the buffer's size. The slot at `index` must hold a
// buffer; tests of a failed creation check it for null instead.
DWORD BufferBytes(int index)
{
    DSBCAPS caps = {};
    // DirectSound requires the caller to set dwSize before GetCaps.
    caps.dwSize = sizeof caps;
    EXPECT_EQ(Zelvo.soundBuffers[index]->GetCaps(&caps), DS_OK);
    return caps.dwBufferBytes;
}

// The sound must already be registered with a buffer: bufferIndex is -1 before that and would
// index in front of the list.
DWORD Status(const SoundX& sound)
{
    DWORD status = 0;
    EXPECT_EQ(Zelvo.soundBuffers[sound.bufferIndex]->GetStatus(&status), DS_OK);
    return status;
}

// One entry for each message box, in the order shown, so comparing the whole vector also checks
// the number of reports and their order.
std::vector<std::string> ReportedErrorLines()
{
    std::vector<std::string> lines;
    for (const auto& box : zelvo::testing::MessageBoxes()) {
        // Each box must contain "Error: ", as substr throws on a start of npos. The line is cut
        // before its newline; with no newline the count becomes huge and substr runs to the end of
        // the text.
        const size_t start = box.text.find("Error: ");
        lines.push_back(box.text.substr(start, box.text.find("\n", start) - start));
    }
    return lines;
}

class Playback : public SoundTest {};

// Compared with the whole line up to its newline, which is why the parenthesis stays open.
const std::string MATCH = "Error: SOUNDMATCH_FAILED (Loaded sounds do not match.";
const std::string BUFLEN = "Error: SOUNDBUFLEN_FAILED (Direct Sound buffer and SoundX buffers do not match.";

TEST_F(Playback, TheFirstSoundFixesTheFormatAndEachDifferingValueOfALaterOneIsReported)
{
    SoundX first, second;
    Fill(first, 22050, 8, 1, 22050);
    Fill(second, 44100, 16, 2, 1000);
    Zelvo.SoundPlay(&first, 0);
    EXPECT_EQ(Zelvo.soundRate, 22050);
    EXPECT_EQ(Zelvo.soundBits, 8);
    EXPECT_EQ(Zelvo.soundChannels, 1);
    EXPECT_TRUE(zelvo::testing::MessageBoxes().empty());
    EXPECT_EQ(BufferBytes(0), 22050u);

    Zelvo.SoundPlay(&second, 0);
    // Rate, bits and channels all differ, giving one MATCH each. BUFLEN follows because the sound
    // holds 1000 frames of 4 bytes, 4000 in all, while its buffer was made with 1000.
    EXPECT_EQ(ReportedErrorLines(), (std::vector<std::string>{MATCH, MATCH, MATCH, BUFLEN}));
    // Four reports were made; the status keeps the code of the last.
    EXPECT_EQ(Zelvo.status, SOUNDBUFLEN_FAILED);
    EXPECT_EQ(second.bufferIndex, 1);
    EXPECT_EQ(Zelvo.soundCount, 2);
    EXPECT_EQ(BufferBytes(1), 1000u); // 1000 frames of the shared one-byte frame
    EXPECT_FALSE(second.dirty); // uploaded all the same: the first 1000 bytes of its samples
    EXPECT_EQ(Zelvo.soundRate, 22050);
}

TEST_F(Playback, ASoundThatFixesTheFormatGetsABufferOfItsOwnLength)
{
    SoundX stereo;
    Fill(stereo, 44100, 16, 2, 1000);
    Zelvo.SoundPlay(&stereo, 0);
    // 1000 frames x 2 channels x 2 bytes.
    EXPECT_EQ(BufferBytes(0), 4000u);
    EXPECT_TRUE(zelvo::testing::MessageBoxes().empty());
    EXPECT_EQ(Zelvo.status, INIT_OK);
    // And the mixer plays its samples as they are.
    const std::vector<int16_t> out = PullAudio(1000);
    for (int i = 0; i < 1000; ++i) {
        // PullAudio returns left and right interleaved, so frame i is at 2 * i and 2 * i + 1, the
        // same layout as the stereo sound's own samples.
        ASSERT_EQ(out[2 * i], Sample16(stereo, 2 * i)) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], Sample16(stereo, 2 * i + 1)) << "frame " << i;
    }
}

TEST_F(Playback, TheEleventhSoundGrowsTheListByTenAndKeepsTheFirstTen)
{
    // Sized once, so the elements don't move: the engine's list keeps pointers to these objects,
    // as the check of Zelvo.sounds below shows.
    std::vector<SoundX> sounds(11);
    for (SoundX& sound : sounds) Fill(sound, 22050, 8, 1, 100);
    std::vector<LPDIRECTSOUNDBUFFER> firstTen;
    // SoundRewind registers a sound and makes its buffer without starting it, which is all this
    // test needs.
    for (int i = 0; i < 10; ++i) Zelvo.SoundRewind(&sounds[i]);
    EXPECT_EQ(Zelvo.soundCapacity, 10);
    // Copies the buffer pointers out of the list, because growing may move the list itself. The
    // buffers must be the same objects afterwards.
    firstTen.assign(Zelvo.soundBuffers, Zelvo.soundBuffers + 10);
    Zelvo.SoundRewind(&sounds[10]);
    EXPECT_EQ(Zelvo.soundCapacity, 20);
    EXPECT_EQ(Zelvo.soundCount, 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(sounds[i].bufferIndex, i);
        EXPECT_EQ(Zelvo.sounds[i], &sounds[i]);
        if (i < 10) {
            EXPECT_EQ(Zelvo.soundBuffers[i], firstTen[i]);
        }
    }
    EXPECT_NE(Zelvo.soundBuffers[10], nullptr);
}

TEST_F(Playback, ResumeContinuesWhereTheSoundStoppedAndAFreshPlayStartsOver)
{
    SoundX sound;
    Fill(sound, 44100, 16, 1, 500);
    Zelvo.SoundPlay(&sound, 0);
    std::vector<int16_t> out = PullAudio(100);
    // Element 198 is the left channel of frame 99, the last one pulled, so the sound stops with
    // frame 100 next.
    EXPECT_EQ(out[198], Sample16(sound, 99));
    Zelvo.SoundStop(&sound);
    out = PullAudio(10);
    for (int16_t v : out) ASSERT_EQ(v, 0);

    // A second argument of 1 resumes: the first frame heard is 100, not 0. The 10 silent frames
    // pulled while stopped must not have moved the position.
    Zelvo.SoundPlay(&sound, 1);
    out = PullAudio(50);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(out[2 * i], Sample16(sound, 100 + i)) << "frame " << i;

    Zelvo.SoundStop(&sound);
    // With 0 the same stopped sound starts from frame 0 again, although it had reached frame 150.
    Zelvo.SoundPlay(&sound, 0);
    out = PullAudio(50);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(out[2 * i], Sample16(sound, i)) << "frame " << i;
    EXPECT_EQ(zelvo::testing::CallCount("IDirectSoundBuffer::Lock"), 1); // played again without an upload
}

TEST_F(Playback, StopBeforeAnyPlayDoesNothingAndMakesNoBuffer)
{
    SoundX sound;
    Fill(sound, 44100, 16, 1, 500);
    Zelvo.SoundStop(&sound);
    // -1 marks a sound that was never registered. The call counts below show that SoundStop did
    // not reach the platform either.
    EXPECT_EQ(sound.bufferIndex, -1);
    EXPECT_EQ(Zelvo.soundCount, 0);
    EXPECT_EQ(zelvo::testing::CallCount("IDirectSound::CreateSoundBuffer"), 0);
    EXPECT_EQ(zelvo::testing::CallCount("IDirectSoundBuffer::Stop"), 0);
}

TEST_F(Playback, RewindRegistersAndUploadsWithoutPlaying)
{
    SoundX sound;
    Fill(sound, 44100, 16, 1, 500);
    Zelvo.SoundRewind(&sound);
    EXPECT_EQ(sound.bufferIndex, 0);
    EXPECT_FALSE(sound.dirty);
    // No status bit is set: the buffer exists and is filled but does not play.
    EXPECT_EQ(Status(sound), 0u);
    for (int16_t v : PullAudio(20)) ASSERT_EQ(v, 0);
    // A playing sound rewound goes on from its beginning.
    Zelvo.SoundPlay(&sound, 0);
    // Moves the position to frame 30, so that a rewind that did nothing would give sample 30 below
    // instead of sample 0.
    PullAudio(30);
    Zelvo.SoundRewind(&sound);
    const std::vector<int16_t> out = PullAudio(5);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(out[2 * i], Sample16(sound, i));
}

TEST_F(Playback, ASoundShortenedAfterItsUploadNoLongerFitsItsBufferAndPlaysSilenceAfterItsEnd)
{
    SoundX sound;
    Fill(sound, 44100, 16, 1, 400);
    Zelvo.SoundPlay(&sound, 0);
    Zelvo.SoundStop(&sound);
    sound.Shorten(static_cast<float>(100.0 / 44100));
    EXPECT_EQ(sound.frameCount, 100);
    Zelvo.SoundPlay(&sound, 0);
    // The sound now has 200 bytes (100 frames of 2) against a buffer of 800. The mismatch is
    // reported once and the sound still plays.
    EXPECT_EQ(ReportedErrorLines(), std::vector<std::string>{BUFLEN});
    EXPECT_EQ(BufferBytes(0), 800u); // the buffer keeps its length
    const std::vector<int16_t> out = PullAudio(400);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(out[2 * i], Sample16(sound, i)) << "frame " << i;
    // The rest of the buffer must have been overwritten with silence. Otherwise frames 100 to 399
    // of the first upload, none of them 0, would be heard.
    for (int i = 100; i < 400; ++i) ASSERT_EQ(out[2 * i], 0) << "frame " << i;
}

TEST_F(Playback, ChangedSamplesAreUploadedAgainAtTheNextPlay)
{
    SoundX sound;
    Fill(sound, 44100, 16, 1, 100);
    Zelvo.SoundPlay(&sound, 0);
    PullAudio(100);
    // Low byte first: 0x34 then 0x12 make the sample 0x1234.
    sound.data[0] = 0x34;
    sound.data[1] = 0x12;
    // Writing through `data` doesn't tell the engine of a change; the dirty flag is what makes the
    // next play upload.
    sound.SetDirty(true);
    Zelvo.SoundPlay(&sound, 0);
    // Each successful upload locks the buffer once, so two locks mean two uploads.
    EXPECT_EQ(zelvo::testing::CallCount("IDirectSoundBuffer::Lock"), 2);
    EXPECT_EQ(PullAudio(1)[0], 0x1234);
}

TEST_F(Playback, VolumeAndPanBecomeHundredthsOfADecibel)
{
    SoundX sound;
    Fill(sound, 44100, 16, 1, 200);
    struct Case {
        float volume, pan;
        LONG expectedVolume, expectedPan;
    };
    // Volume becomes volume x 5000 - 5000 and pan becomes pan x 10000: 0.25 gives 1250 - 5000 =
    // -3750. The order of the rows matters, as the last three expect the values set by the 0.999
    // row. There 2.0 would give 5000, above the limit of 0, and -1.5 would give -12500, below
    // -10000.
    const Case cases[] = {
        {1.0f, 0.0f, 0, 0},          {0.5f, 0.0f, -2500, 0},       {0.0f, -1.0f, -5000, -10000},
        {0.25f, 1.0f, -3750, 10000},
        {0.999f, 0.5f, -4, 5000}, // 0.999f x 5000 - 5000 is -4.9999..., truncated toward zero
        // Out of the platform's range: refused, the setting before stays.
        {2.0f, 1.5f, -4, 5000},      {-1.5f, -3.0f, -4, 5000},    {1e30f, NAN, -4, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan);
        Zelvo.SoundPlay(&sound, 0, c.volume, c.pan);
        // 1 is expected by no row, so a getter that wrote nothing would be noticed.
        LONG volume = 1, pan = 1;
        ASSERT_EQ(Zelvo.soundBuffers[0]->GetVolume(&volume), DS_OK);
        ASSERT_EQ(Zelvo.soundBuffers[0]->GetPan(&pan), DS_OK);
        EXPECT_EQ(volume, c.expectedVolume);
        EXPECT_EQ(pan, c.expectedPan);
        // A refused volume or pan doesn't keep the sound from playing.
        EXPECT_EQ(Status(sound), static_cast<DWORD>(DSBSTATUS_PLAYING));
    }
}

TEST_F(Playback, QuietFullLeftPlaysFiftyDecibelsDownWithTheRightChannelSilent)
{
    SoundX sound;
    Fill(sound, 44100, 16, 1, 200);
    for (int i = 0; i < 200; ++i) {
        // Alternates between the two ends of the 16-bit range, so the output is still measurable
        // after a drop of 50 dB: about 104 steps either way.
        const int16_t v = static_cast<int16_t>(i % 2 ? 32767 : -32768);
        sound.data[2 * i] = static_cast<uint8_t>(v);
        // The cast to unsigned makes the shift bring in zeros; the low byte was stored first, as
        // 16-bit samples are little-endian.
        sound.data[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    }
    // Volume 0 is -5000 hundredths, thus -50 dB and not silence. Pan -1 takes a further 100 dB
    // from the right channel.
    Zelvo.SoundPlay(&sound, 0, 0.0f, -1.0f);
    const std::vector<int16_t> out = PullAudio(200);
    const double gain = std::pow(10.0, -50.0 / 20);
    for (int i = 0; i < 200; ++i) {
        // The mixer's output is whole numbers, so one step of difference is allowed for rounding.
        ASSERT_NEAR(out[2 * i], Sample16(sound, i) * gain, 1.0) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], 0) << "frame " << i; // -150 dB
    }
    EXPECT_NE(out[1 * 2], 0);
}

TEST_F(Playback, LockFailuresAfterTheRetriesAreReportedByTheirResult)
{
    struct Case {
        const char* plan;
        int32_t status;
        // Only a lost buffer is tried again: 11 is the first attempt and ten retries. The other
        // failures end at the first Lock.
        int locks;
        const char* errorLine;
        const char* cause; // what the report's debug.txt line adds
    };
    const Case cases[] = {
        {"IDirectSoundBuffer::Lock=DSERR_BUFFERLOST", SOUNDLOST_FAIL, 11, "Error: SOUNDLOST_FAIL (Direct Sound buffer was lost.",
         "IDirectSoundBuffer::Lock gave 0x88780096"},
        {"IDirectSoundBuffer::Lock=DSERR_INVALIDCALL", SOUNDINVALID_FAIL, 1, "Error: SOUNDINVALID_FAIL (Direct Sound Invalid Call.",
         "IDirectSoundBuffer::Lock gave 0x88780032"},
        {"IDirectSoundBuffer::Lock=E_INVALIDARG", SOUNDPARAM_FAIL, 1, "Error: SOUNDPARAM_FAIL (Direct Sound Invalid Parameter.",
         "IDirectSoundBuffer::Lock gave 0x80070057: DirectX: One or more of the parameters passed to the function are incorrect."},
        {"IDirectSoundBuffer::Lock=DSERR_PRIOLEVELNEEDED", SOUNDPRIORITY_FAIL, 1, "Error: SOUNDPARAM_FAIL (Direct Sound needs Priority Level",
         "IDirectSoundBuffer::Lock gave 0x88780046"},
        // Any other failure has a code of its own, not the one an earlier report left.
        {"IDirectSoundBuffer::Lock=DSERR_GENERIC", SOUNDLOCK_FAIL, 1, "Error: UNREGISTERED",
         "IDirectSoundBuffer::Lock gave 0x80004005: DirectX: Generic failure."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        // Each row needs an empty sound list, a new DirectSound object and call counts from zero,
        // since the counts below are exact.
        zelvo::testing::ResetDesktop();
        ReleaseSoundList();
        ASSERT_EQ(DirectSoundCreate(nullptr, &Zelvo.directSound, nullptr), DS_OK);
        Zelvo.status = SOUNDMATCH_FAILED; // as an earlier report left it
        debugLog.OpenLog("debug.txt");
        SoundX sound;
        Fill(sound, 44100, 16, 1, 100);
        // Without a "#n" the plan fails each Lock until it is cleared; "#1", used in later tests,
        // fails only the first.
        ASSERT_TRUE(zelvo::testing::SetFaultPlan(c.plan));
        Zelvo.SoundPlay(&sound, 0);
        EXPECT_EQ(Zelvo.status, c.status);
        EXPECT_EQ(ReportedErrorLines(), std::vector<std::string>{c.errorLine});
        // The log repeats the line shown in the box and adds the failing call with its result in
        // square brackets.
        EXPECT_EQ(folder.Read("debug.txt"), "Zelvo " + std::string(c.errorLine) + " [" + c.cause + "]\n  ");
        EXPECT_EQ(zelvo::testing::CallCount("IDirectSoundBuffer::Lock"), c.locks);
        // A Restore comes before each retry, so there is one fewer than the locks: 10 for a lost
        // buffer, 0 for the rest.
        EXPECT_EQ(zelvo::testing::CallCount("IDirectSoundBuffer::Restore"), c.locks - 1);
        EXPECT_EQ(zelvo::testing::CallCount("IDirectSoundBuffer::Unlock"), 0);
        EXPECT_TRUE(sound.dirty); // the next play tries again
        // An empty plan removes the fault, so the same sound, still dirty, can upload into the
        // buffer it already has.
        ASSERT_TRUE(zelvo::testing::SetFaultPlan(""));
        Zelvo.SoundPlay(&sound, 0);
        EXPECT_FALSE(sound.dirty);
        EXPECT_EQ(PullAudio(1)[0], Sample16(sound, 0));
    }
}

TEST_F(Playback, ABufferLostOnceIsRestoredAndUploadedWithoutAReport)
{
    SoundX sound;
    Fill(sound, 44100, 16, 1, 100);
    ASSERT_TRUE(zelvo::testing::SetFaultPlan("IDirectSoundBuffer::Lock#1=DSERR_BUFFERLOST"));
    Zelvo.SoundPlay(&sound, 0);
    EXPECT_TRUE(zelvo::testing::MessageBoxes().empty());
    // The failed Lock and the one that succeeded after Restore.
    EXPECT_EQ(zelvo::testing::CallCount("IDirectSoundBuffer::Lock"), 2);
    EXPECT_EQ(zelvo::testing::CallCount("IDirectSoundBuffer::Restore"), 1);
    EXPECT_EQ(PullAudio(1)[0], Sample16(sound, 0));
}

TEST_F(Playback, ASoundWhoseBufferCouldNotBeMadeStaysRegisteredAndIsSkipped)
{
    SoundX sound, empty;
    Fill(sound, 44100, 16, 1, 100);
    ASSERT_TRUE(zelvo::testing::SetFaultPlan("IDirectSound::CreateSoundBuffer#1=DSERR_OUTOFMEMORY"));
    Zelvo.SoundPlay(&sound, 0);
    EXPECT_EQ(ReportedErrorLines(), std::vector<std::string>{"Error: SOUNDCREATE_FAILED (Unable to create Direct Sound buffer."});
    EXPECT_EQ(Zelvo.status, SOUNDCREATE_FAILED);
    // The sound keeps its place in the list with a null buffer. That index marks it as registered,
    // so later calls don't try to create the buffer again.
    EXPECT_EQ(sound.bufferIndex, 0);
    EXPECT_EQ(Zelvo.soundBuffers[0], nullptr);
    // Play, rewind and stop must each pass over the null buffer: still one box and one creation
    // call afterwards.
    Zelvo.SoundPlay(&sound, 1, 0.5f, 0.0f);
    Zelvo.SoundRewind(&sound);
    Zelvo.SoundStop(&sound);
    EXPECT_EQ(zelvo::testing::MessageBoxes().size(), 1u);
    EXPECT_EQ(zelvo::testing::CallCount("IDirectSound::CreateSoundBuffer"), 1);

    // A sound of no frames asks for a buffer of 0 bytes, which the platform refuses.
    Fill(empty, 44100, 16, 1, 0);
    Zelvo.SoundPlay(&empty, 0);
    EXPECT_EQ(Zelvo.soundCount, 2);
    EXPECT_EQ(Zelvo.soundBuffers[1], nullptr);
    EXPECT_EQ(zelvo::testing::MessageBoxes().size(), 2u);
}

// A first sound whose buffer could not be made plays in no format: the next sound fixes the
// shared one, so a game's valid sounds still play.
TEST_F(Playback, ASoundThatGotNoBufferNeverFixesTheFormat)
{
    SoundX broken, valid, alike;
    Fill(broken, 8000, 8, 1, 100);
    Fill(valid, 44100, 16, 2, 1000);
    Fill(alike, 44100, 16, 2, 500);
    ASSERT_TRUE(zelvo::testing::SetFaultPlan("IDirectSound::CreateSoundBuffer#1=DSERR_OUTOFMEMORY"));
    Zelvo.SoundPlay(&broken, 0);
    Zelvo.SoundPlay(&valid, 0);
    Zelvo.SoundPlay(&alike, 0);
    // No MATCH line here: had the broken sound's 8000 Hz 8-bit mono been kept as the shared
    // format, the valid sound would have been reported as differing.
    EXPECT_EQ(ReportedErrorLines(), std::vector<std::string>{"Error: SOUNDCREATE_FAILED (Unable to create Direct Sound buffer."});
    EXPECT_EQ(Zelvo.soundRate, 44100);
    EXPECT_EQ(Zelvo.soundBits, 16);
    EXPECT_EQ(Zelvo.soundChannels, 2);
    ASSERT_NE(Zelvo.soundBuffers[valid.bufferIndex], nullptr);
    EXPECT_EQ(BufferBytes(valid.bufferIndex), 4000u);
    // 500 frames of the 4-byte frame that the valid sound fixed.
    EXPECT_EQ(BufferBytes(alike.bufferIndex), 2000u);
}

TEST_F(Playback, ASoundPlayedWithoutDirectSoundGetsNoBufferAndOneReport)
{
    Zelvo.directSound->Release();
    // The engine must see a null pointer, not the released object.
    Zelvo.directSound = nullptr;
    SoundX sound;
    Fill(sound, 44100, 16, 1, 100);
    Zelvo.SoundPlay(&sound, 0);
    Zelvo.SoundPlay(&sound, 0);
    // Two plays but one report: the second finds the sound registered with a null buffer and skips
    // it.
    EXPECT_EQ(ReportedErrorLines(), std::vector<std::string>{"Error: SOUNDCREATE_FAILED (Unable to create Direct Sound buffer."});
    EXPECT_EQ(sound.bufferIndex, 0);
    EXPECT_EQ(Zelvo.soundBuffers[0], nullptr);
}

TEST_F(Playback, CapabilitiesThatCannotBeReadAreOneReportAndTheNextPlayUploads)
{
    debugLog.OpenLog("debug.txt");
    SoundX sound;
    Fill(sound, 44100, 16, 1, 100);
    ASSERT_TRUE(zelvo::testing::SetFaultPlan("IDirectSoundBuffer::GetCaps#1=DSERR_GENERIC"));
    Zelvo.SoundPlay(&sound, 0);
    // Without the buffer's length there is nothing to compare or lock.
    EXPECT_EQ(ReportedErrorLines(), std::vector<std::string>{"Error: SOUNDCAPS_FAILED (Unable to get Sound Buffer Capabilities."});
    EXPECT_EQ(Zelvo.status, SOUNDCAPS_FAILED);
    EXPECT_EQ(folder.Read("debug.txt"), "Zelvo Error: SOUNDCAPS_FAILED (Unable to get Sound Buffer Capabilities. "
                                        "[IDirectSoundBuffer::GetCaps gave 0x80004005: DirectX: Generic failure.]\n  ");
    EXPECT_EQ(zelvo::testing::CallCount("IDirectSoundBuffer::Lock"), 0);
    // Nothing was copied, so the flag stays set and the next play does the upload.
    EXPECT_TRUE(sound.dirty);

    Zelvo.SoundPlay(&sound, 0);
    // Still the one box from the first play: the second reads the capabilities and uploads without
    // a report.
    EXPECT_EQ(zelvo::testing::MessageBoxes().size(), 1u);
    EXPECT_FALSE(sound.dirty);
    EXPECT_EQ(PullAudio(1)[0], Sample16(sound, 0));
}

TEST_F(Playback, AFailedUnlockOfTheSoundBufferIsLoggedWithItsResult)
{
    debugLog.OpenLog("debug.txt");
    SoundX sound;
    Fill(sound, 44100, 16, 1, 100);
    ASSERT_TRUE(zelvo::testing::SetFaultPlan("IDirectSoundBuffer::Unlock#1=DSERR_GENERIC"));
    Zelvo.SoundPlay(&sound, 0);
    // Unlike a failed Lock or GetCaps, a failed Unlock shows the player no box; its result goes to
    // the log.
    EXPECT_TRUE(zelvo::testing::MessageBoxes().empty());
    EXPECT_EQ(folder.Read("debug.txt"), "RerEV::SoundUpload: Unable to unlock the sound buffer. [IDirectSoundBuffer::Unlock "
                                        "gave 0x80004005: DirectX: Generic failure.]\n  ");
}

} // namespace
