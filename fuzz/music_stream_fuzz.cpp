// Fuzz target: Music on any bytes (Ogg Vorbis or WAV by the first four), streamed through a
// DirectSound buffer chunk by chunk as a game's frames would: the mixer pulled by hand, the
// test clock stepped, MusicUpdate after each step, the step lengths taken from the input's
// last byte so that late frames and long stops are reached too.
#include <cstdint>
#include <cstdlib>

#include <engine/rerev.h>
#include <sound/music.h>
#include <sound/soundx.h>

#include "input_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::SetUpInputFile("music", "ogg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || !fuzzing::WriteInputFile(data, size)) return 0;
    // Every input on a fresh desktop: the mixer is the target's to pull, the clock its to move.
    zelvo::testing::PullAudioByHand();
    zelvo::testing::UseTestClock(true);
    if (DirectSoundCreate(nullptr, &Zelvo.directSound, nullptr) != DS_OK) abort();
    const uint8_t shape = data[size - 1];
    {
        Music music;
        if (music.Open(fuzzing::InputPath().c_str()) && Zelvo.MusicPlay(&music, shape & 1)) {
            const int32_t step = 200 + (shape >> 1) * 97;
            for (int i = 0; i < 40 && Zelvo.MusicPlaying(&music); ++i) {
                const int32_t frames = (i % 7 == 6 && (shape & 2)) ? step * 40 : step;
                zelvo::testing::PullAudio(frames);
                zelvo::testing::AdvanceTestClock(int64_t{frames} * 1000000 / 44100);
                Zelvo.MusicUpdate();
            }
            Zelvo.MusicVolume(&music, 0.5f, -0.5f);
            Zelvo.MusicStop(&music);
        }
    }
    ReleaseSoundList();
    fuzzing::AfterInput();
    return 0;
}
