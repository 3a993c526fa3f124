// A small game for the fault-plan sweep: it reaches every platform operation an ordinary game
// does. ZELVO_TEST_START is "window" (320 x 240 in a window) or "full" (full screen, 320 x 240);
// the run ends with ZELVO_FRAMES. Each frame draws a rectangle, a masked sprite and text and
// plays, stops and rewinds sounds. At the process end it prints, on standard output, the calls
// each platform operation received ("calls NAME COUNT") and the status.
#include <zelvo.h>
#include <platform/testing/testing.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

SoundX shot, hum;
Image sprite;
int frames = 0;

// A sound in memory, as LoadWav leaves it: 8-bit mono at 22050 Hz.
void MakeSound(SoundX& sound, int32_t frameCount, int step)
{
    sound.sampleRate = 22050;
    sound.sampleBits = 8;
    sound.channels = 1;
    sound.frameCount = frameCount;
    sound.byteCount = frameCount;
    sound.duration = static_cast<float>(frameCount) / 22050.0f;
    sound.data = new uint8_t[frameCount];
    for (int32_t i = 0; i < frameCount; ++i) sound.data[i] = static_cast<uint8_t>(128 + ((i * step) & 63) - 32);
    sound.dirty = true;
}

void PrintCalls()
{
    for (const auto& [operation, count] : zelvo::testing::CallCounts()) printf("calls %s %d\n", operation.c_str(), count);
    printf("status %d frames %d\n", Zelvo.status, frames);
    fflush(stdout);
}

} // namespace

void initialize()
{
    zelvo::testing::CallCounts(); // made before the handler is registered, so it outlives it
    atexit(PrintCalls);
    const char* start = getenv("ZELVO_TEST_START");
    const bool full = start && strcmp(start, "full") == 0;
    if (!Zelvo.Initialize(full, 320, 240)) return;
    Zelvo.SetTitle("sweep");
    Zelvo.SetTextSize(12);
    sprite.CreateBlank(16, 16, DRAW_MASKED);
    MakeSound(shot, 2205, 3);
    MakeSound(hum, 4410, 1);
    Zelvo.SoundPlay(&shot, 0);
}

void playFrame()
{
    ++frames;
    if (Zelvo.ViewLock()) {
        Zelvo.ClearView();
        Zelvo.FillRect(10, 10, 60, 40, 31, 10, 0);
        Zelvo.DrawMasked(100 + frames, 80, &sprite);
        Zelvo.ViewUnlock();
    }
    Zelvo.SetTextRGB(255, 255, 255);
    Zelvo.DrawText(10, 200, "sweep");
    Zelvo.SoundPlay(&shot, frames % 2, 0.8f, -0.5f);
    if (frames == 2) Zelvo.SoundLoop(&hum);
    if (frames == 3) Zelvo.SoundStop(&hum);
    if (frames == 4) Zelvo.SoundRewind(&hum);
    Zelvo.SoundPlaying(&shot);
    Zelvo.ViewUpdate();
    if (frames > 200) exit(3); // a run that does not end is a failure, not a hang
}
