// A small game for the Windows tests: it starts a 320 x 240 window, draws a known pattern with
// FillRect and DrawPixel and a line of text with DrawText every frame, and ends through Quit.
// The same source is built for Linux, so both builds' debug.txt can be laid side by side.
//
// At frame 2 it plays a short sound it wrote as beep.wav (8-bit mono, 11025 Hz) through the
// engine's DirectSound playback. At frame 3 it writes game.txt (status, where the client area lies on the screen, view size)
// for the test to find the picture. Before it quits it saves pattern.tif, a small picture whose
// bytes include those a text-mode stream would change (CR, LF, Ctrl-Z), loads it back, and
// adds to game.txt whether the pixels came back the same, and the characters typed while it
// ran (the engine's typed-character buffer). It quits after PATTERN_GAME_FRAMES frames (30 by default);
// with PATTERN_GAME_HOLD=FILE it also waits until FILE exists, so a screenshot can be taken
// while the window is up, but never longer than a minute. PATTERN_GAME_TEXT=TEXT draws only
// TEXT in white on black at (10, 10), the way the circles benchmark writes its frame count.
// PATTERN_GAME_MUSIC=FILE streams FILE as music, looped, from frame 2 instead of the sound.
#include <zelvo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int32_t VIEW_WIDTH = 320;
constexpr int32_t VIEW_HEIGHT = 240;

int frames = 0;
int frameLimit = 30;
const char* holdFile = nullptr;
const char* extraText = nullptr;
bool quitting = false;
std::chrono::steady_clock::time_point started;
std::string typed;

bool Exists(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    fclose(file);
    return true;
}

void DrawPattern()
{
    // FillRect and DrawPixel pack 5-5-5 whatever the display's format: the test knows the
    // words they leave in the back buffer.
    Zelvo.FillRect(0, 0, VIEW_WIDTH - 1, VIEW_HEIGHT - 1, 0, 0, 128);
    Zelvo.FillRect(16, 16, 79, 63, 255, 0, 0);
    Zelvo.FillRect(96, 16, 159, 63, 0, 255, 0);
    Zelvo.FillRect(176, 16, 239, 63, 0, 0, 255);
    Zelvo.FillRect(256, 16, 303, 63, 255, 255, 255);
    for (int32_t y = 80; y < 112; ++y)
        for (int32_t x = 16; x < 112; ++x)
            if ((x + y) & 1) Zelvo.DrawPixel(x, y, 31, 31, 0);
    Zelvo.DrawPixel(0, 0, 31, 0, 31);
    Zelvo.DrawPixel(VIEW_WIDTH - 1, 0, 31, 0, 31);
    Zelvo.DrawPixel(0, VIEW_HEIGHT - 1, 31, 0, 31);
    Zelvo.DrawPixel(VIEW_WIDTH - 1, VIEW_HEIGHT - 1, 31, 0, 31);
}

void WriteGameInfo()
{
    FILE* file = fopen("game.txt", "w");
    if (!file) return;
    fprintf(file, "status %d\nclient %d %d %d %d\nview %d %d\n", static_cast<int>(Zelvo.GetStatus()),
            static_cast<int>(Zelvo.windowX), static_cast<int>(Zelvo.windowY),
            static_cast<int>(Zelvo.clientRect.right - Zelvo.clientRect.left),
            static_cast<int>(Zelvo.clientRect.bottom - Zelvo.clientRect.top), static_cast<int>(VIEW_WIDTH),
            static_cast<int>(VIEW_HEIGHT));
    fclose(file);
}

// A tenth of a second of square wave in a PCM WAV file, written byte by byte.
bool WriteBeep(const char* path)
{
    constexpr uint32_t RATE = 11025, FRAMES = RATE / 10;
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    auto put32 = [file](uint32_t v) { for (int i = 0; i < 4; ++i) fputc((v >> (8 * i)) & 0xFF, file); };
    auto put16 = [file](uint32_t v) { fputc(v & 0xFF, file); fputc((v >> 8) & 0xFF, file); };
    fputs("RIFF", file);
    put32(36 + FRAMES);
    fputs("WAVEfmt ", file);
    put32(16);
    put16(1);        // PCM
    put16(1);        // mono
    put32(RATE);
    put32(RATE);     // bytes per second
    put16(1);        // block align
    put16(8);        // bits per sample
    fputs("data", file);
    put32(FRAMES);
    for (uint32_t i = 0; i < FRAMES; ++i) fputc((i / 25) & 1 ? 0xC0 : 0x40, file);
    return fclose(file) == 0;
}

SoundX beep;
Music music;

// Sizes and samples full of 0x0A, 0x0D and 0x1A: a file written or read through a text-mode
// stream on Windows would come back changed or cut short.
void SaveAndLoadPicture()
{
    constexpr int32_t WIDTH = 0x0D, HEIGHT = 0x0A;
    Image picture;
    picture.Create(WIDTH, HEIGHT, IMG_32BIT); // red, green, blue bytes, as a TIFF load leaves it
    uint8_t* bytes = picture.pixels;
    for (int32_t y = 0; y < HEIGHT; ++y)
        for (int32_t x = 0; x < WIDTH; ++x, bytes += 3) {
            bytes[0] = static_cast<uint8_t>(x * 0x0D + y);
            bytes[1] = static_cast<uint8_t>(0x1A + x);
            bytes[2] = ((x + y) & 1) ? 0x0A : 0x0D;
        }
    TiffCodec writer;
    writer.mode = TIFF_RGB;
    writer.bitDepth = 8;
    writer.Save("pattern.tif", &picture);

    Image back;
    TiffCodec().Load("pattern.tif", &back);
    const bool same = back.width == WIDTH && back.height == HEIGHT && back.pixels &&
                      memcmp(back.pixels, picture.pixels, WIDTH * HEIGHT * 3) == 0;
    FILE* file = fopen("game.txt", "a");
    if (!file) return;
    fprintf(file, "tiff %s\ntyped %s\n", same ? "same" : "differs", typed.c_str());
    fclose(file);
}

} // namespace

void initialize()
{
    if (const char* limit = getenv("PATTERN_GAME_FRAMES")) frameLimit = atoi(limit);
    holdFile = getenv("PATTERN_GAME_HOLD");
    extraText = getenv("PATTERN_GAME_TEXT");
    started = std::chrono::steady_clock::now();
    Zelvo.Initialize(false, VIEW_WIDTH, VIEW_HEIGHT);
    // For the page's tests: a caption of Latin-1 characters, and a setting's bytes as they came.
    if (const char* title = getenv("PATTERN_GAME_TITLE")) {
        if (strcmp(title, "latin1") == 0) Zelvo.SetTitle("Zelvo caf\xE9 \xE0 la cr\xE8me");
    }
    if (const char* echo = getenv("PATTERN_GAME_ECHO")) {
        printf("echo");
        for (const char* c = echo; *c; ++c) printf(" %02x", static_cast<unsigned char>(*c));
        printf("\n");
        fflush(stdout);
    }
}

void playFrame()
{
    ++frames;
    if (Zelvo.ViewLock()) {
        if (extraText)
            Zelvo.FillRect(0, 0, VIEW_WIDTH - 1, VIEW_HEIGHT - 1, 0, 0, 0);
        else
            DrawPattern();
        Zelvo.ViewUnlock();
    }
    Zelvo.SetTextRGB(255, 255, 255);
    if (extraText)
        Zelvo.DrawText(10, 10, extraText);
    else
        Zelvo.DrawText(16, 160, "Zelvo on Windows");
    Zelvo.ViewUpdate();

    // The buffer hands out the newest character first: each frame's characters are put back
    // in the order they were typed.
    std::string arrived;
    while (Zelvo.charCount > 0) arrived.insert(arrived.begin(), static_cast<char>(Zelvo.CharPop()));
    typed += arrived;

    const char* musicFile = getenv("PATTERN_GAME_MUSIC");
    if (frames == 2 && musicFile) {
        if (music.Open(musicFile)) Zelvo.MusicPlay(&music, 1);
    } else if (frames == 2 && WriteBeep("beep.wav") && beep.LoadWav("beep.wav")) {
        Zelvo.SoundPlay(&beep, 0, 1.0f, 0.0f);
    }
    if (frames == 3) WriteGameInfo();
    if (quitting || frames < frameLimit) return;
    const bool held = holdFile && !Exists(holdFile) &&
                      std::chrono::steady_clock::now() - started < std::chrono::seconds(60);
    if (held) return;
    quitting = true;
    SaveAndLoadPicture();
    Zelvo.Quit();
}
