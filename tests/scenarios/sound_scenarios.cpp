// A game for the sound tests; ZELVO_TEST_SCENARIO picks what it does, ZELVO_TEST_WAV names its
// sound. "play": load the sound, play it once, and close when it has ended.
#include <zelvo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string scenario;
SoundX sound;
std::chrono::steady_clock::time_point started;

} // namespace

void initialize()
{
    const char* chosen = getenv("ZELVO_TEST_SCENARIO");
    scenario = chosen ? chosen : "";
    const char* wav = getenv("ZELVO_TEST_WAV");
    if (!Zelvo.Initialize(false, 320, 200)) return;
    started = std::chrono::steady_clock::now();
    if (scenario == "play") {
        printf("loaded %d\n", sound.LoadWav(wav ? wav : "sound.wav") ? 1 : 0);
        Zelvo.SoundPlay(&sound, 0);
    }
}

void playFrame()
{
    if (scenario == "play") {
        DWORD status = 0;
        LPDIRECTSOUNDBUFFER buffer = sound.bufferIndex >= 0 ? Zelvo.soundBuffers[sound.bufferIndex] : nullptr;
        if (!buffer || buffer->GetStatus(&status) != DS_OK || !(status & DSBSTATUS_PLAYING)) {
            printf("ended\n");
            fflush(stdout);
            Zelvo.Quit();
        }
    }
    // A run that does not end is a failure, not a hang.
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(20)) exit(3);
}
