// A game outside the engine's tree: it says which engine it runs on, draws a frame and a line
// of text, and takes its own files/file.h and sound/soundx.h, whose names the engine's headers
// also have.
#include <zelvo.h>

#include <files/file.h>
#include <sound/soundx.h>

#include <cstdio>

#ifndef HELLO_GAME_FILES_FILE_H
#error "<files/file.h> is not the game's own"
#endif
#ifndef HELLO_GAME_SOUND_SOUNDX_H
#error "<sound/soundx.h> is not the game's own"
#endif

void initialize()
{
    std::printf("hello: Zelvo %s, %s, %s\n", ZELVO_VERSION, game::FilesPart(), game::SoundPart());
    std::fflush(stdout);
    Zelvo.Initialize(false, 320, 200);
}

void playFrame()
{
    if (Zelvo.ViewLock()) {
        Zelvo.ClearView();
        Zelvo.FillRect(10, 40, 49, 79, 255, 200, 0);
        Zelvo.ViewUnlock();
    }
    Zelvo.SetTextRGB(255, 255, 255);
    Zelvo.DrawText(10, 10, "Hello from outside");
    Zelvo.ViewUpdate();
}
