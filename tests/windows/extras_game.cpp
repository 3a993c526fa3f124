// A game for the Windows tests that uses every operation added beside the original ones:
// SetTitle, SetFrameRate, FrameSeconds, Milliseconds, TextWidth, TextHeight, SetTextSize,
// Image::Cut and Image::Flip, SoundLoop, SoundPlaying, PngCodec, LoadOgg and Music, KeyHit,
// MouseHit and MouseWheel, DrawRegion and SetDrawOpacity, SetTextFont and SetTextUtf8.
//
// It opens a 320 x 240 window titled "Zelvo extras", paced at 30 frames a second, and checks
// what it can check by itself, one line each in extras.txt, "check NAME ok" or
// "check NAME FAIL: what was wrong":
//   title      SetTitle refused before the window exists, done after
//   cut        Cut inside, across the sheet's edge (clipped) and beyond it (refused); Flip
//   text       at the default size and at 24 pixels: every pixel DrawText leaves lies in the
//              box TextWidth x TextHeight gives, a string drawn in two parts (the second at
//              x + TextWidth of the first) leaves the pixels of the whole, TextHeight is 24
//   rate       over the first two seconds: never more than 31 frames a second (a paced frame
//              never comes early; a busy machine can only make frames late), at least 10 (a
//              clock or a sleep in the wrong unit), the FrameSeconds of those frames adding up
//              to the time Milliseconds saw pass, Milliseconds never going back. How close to
//              30 the rate keeps depends on the machine; the engine's tests pace frames on a
//              test clock, exactly.
//   loop       a 50 ms sound looped is still playing after half a second, and stops with
//              SoundStop; a 50 ms sound played once has stopped by then
//   png        a picture with alpha saved as PNG and loaded back as it was
//   region     DrawRegion of each purpose, flipped both ways, gives the pixels of Cut, Flip and
//              the draw; a faded alpha sprite at opacity 0 draws nothing, at 255 as unfaded
//   font       face.ttf (where the test put it) drawn in its own face, kept when a missing file
//              is asked for, left again for the default face with ""; UTF-8 text drawn as its
//              8-bit equivalent, a broken sequence as U+FFFD
//   mode       (with EXTRAS_GAME_MODE set) SetScale(2) makes the client area 640 x 480 and frames still show, SetScale(1)
//              takes it back; SetFullScreen(true), where the adapter has a 320 x 240 mode,
//              shows frames full screen and SetFullScreen(false) gives the window back (where
//              it has none, it answers 0 and the window stays)
//   music      tune.ogg decoded whole to its length (where the test put it there), and
//              streamed looped for three seconds (longer than its buffer) still playing, then
//              stopped by MusicStop; a 50 ms WAV streamed once has ended by then
// It runs until the file named by EXTRAS_GAME_HOLD exists (at most a minute; without it,
// EXTRAS_GAME_FRAMES frames, 90 by default), meanwhile adding up KeyHit('A'), KeyHit(VK_SPACE),
// MouseHit of each button and MouseWheel every frame, and how many frames saw keyDown['A'];
// at the end it writes those as "input keyA N seenA N space N left N right N middle N wheel N"
// and "frames N", and quits. The test plays the user through the X server.
#include <zelvo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t WIDTH = 320, HEIGHT = 240;

FILE* report = nullptr;
int frames = 0, frameLimit = 90;
const char* holdFile = nullptr;
std::chrono::steady_clock::time_point started;

int keyA = 0, seenA = 0, space = 0, left = 0, right = 0, middle = 0, wheel = 0;

int64_t rateStart = 0, lastMilliseconds = 0;
int rateFrames = 0;
bool rateDone = false, clockBack = false;
double frameSecondsSum = 0;

SoundX looped, once;
int64_t soundStart = -1;
bool soundDone = false;

Image sprite;

Music tune, jingle;
int64_t musicStart = -1;
bool musicDone = false;

void Check(const char* name, bool ok, const std::string& why)
{
    fprintf(report, "check %s %s%s\n", name, ok ? "ok" : "FAIL: ", ok ? "" : why.c_str());
    fflush(report);
}

bool Exists(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    fclose(file);
    return true;
}

// 50 ms of square wave, 8-bit mono at 11025 Hz.
bool WriteWave(const char* path, int period)
{
    constexpr uint32_t RATE = 11025, COUNT = RATE / 20;
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    auto put32 = [file](uint32_t v) { for (int i = 0; i < 4; ++i) fputc((v >> (8 * i)) & 0xFF, file); };
    auto put16 = [file](uint32_t v) { fputc(v & 0xFF, file); fputc((v >> 8) & 0xFF, file); };
    fputs("RIFF", file);
    put32(36 + COUNT);
    fputs("WAVEfmt ", file);
    put32(16);
    put16(1);
    put16(1);
    put32(RATE);
    put32(RATE);
    put16(1);
    put16(8);
    fputs("data", file);
    put32(COUNT);
    for (uint32_t i = 0; i < COUNT; ++i) fputc((i / period) & 1 ? 0xA0 : 0x60, file);
    return fclose(file) == 0;
}

void CheckCut()
{
    std::string why;
    Image sheet;
    sheet.Create(4, 3, IMG_32BIT);
    for (int i = 0; i < 12; ++i) {
        sheet.pixels[3 * i] = static_cast<uint8_t>(i * 20);
        sheet.pixels[3 * i + 1] = static_cast<uint8_t>(255 - i * 20);
        sheet.pixels[3 * i + 2] = static_cast<uint8_t>(i);
    }
    Image inside, across, beyond;
    if (!inside.Cut(&sheet, 1, 1, 2, 2) || inside.width != 2 || inside.height != 2 || inside.pixels[0] != 5 * 20 ||
        inside.pixels[3 * 3] != 10 * 20)
        why += " inside";
    if (!across.Cut(&sheet, 2, -1, 5, 3) || across.width != 2 || across.height != 2 || across.pixels[0] != 2 * 20)
        why += " across";
    if (beyond.Cut(&sheet, 4, 0, 1, 1) || beyond.pixels) why += " beyond";
    if (!across.Flip(true, true) || across.pixels[0] != 7 * 20 || across.pixels[3 * 3] != 2 * 20) why += " flip";
    Check("cut", why.empty(), why);
    // The flipped cut is drawn every frame.
    sprite.Cut(&sheet, 0, 0, 4, 3);
    sprite.Flip(true, false);
    sprite.SetPurpose(DRAW_SOLID);
}

std::vector<uint16_t> View()
{
    std::vector<uint16_t> pixels;
    if (!Zelvo.ViewLock()) return pixels;
    for (int y = 0; y < HEIGHT; ++y) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(Zelvo.backBits + Zelvo.rowOffset[y]);
        pixels.insert(pixels.end(), row, row + WIDTH);
    }
    Zelvo.ViewUnlock();
    return pixels;
}

void Clear()
{
    if (Zelvo.ViewLock()) {
        Zelvo.ClearView();
        Zelvo.ViewUnlock();
    }
}

std::string CheckTextAt(int32_t size, const char* text)
{
    constexpr int X = 30, Y = 40;
    std::string why;
    Clear();
    Zelvo.DrawText(X, Y, text);
    const std::vector<uint16_t> whole = View();
    const int w = Zelvo.TextWidth(text), h = Zelvo.TextHeight();
    int ink = 0, outside = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            if (!whole[static_cast<size_t>(y) * WIDTH + x]) continue;
            ++ink;
            if (x < X || x >= X + w || y < Y || y >= Y + h) ++outside;
        }
    const std::string all = text, first = all.substr(0, all.size() / 2), rest = all.substr(all.size() / 2);
    Clear();
    Zelvo.DrawText(X, Y, first.c_str());
    Zelvo.DrawText(X + Zelvo.TextWidth(first.c_str()), Y, rest.c_str());
    const bool joined = View() == whole;
    char line[200];
    if (ink == 0 || outside || !joined || w <= 0 || h <= 0) {
        snprintf(line, sizeof line, " size %d \"%s\": width %d height %d ink %d outside %d joined %d;",
                 static_cast<int>(size), text, w, h, ink, outside, joined ? 1 : 0);
        why += line;
    }
    return why;
}

void CheckText()
{
    std::string why;
    Zelvo.SetTextRGB(255, 255, 255);
    for (const char* text : {"Score 12345", "High Wall"}) why += CheckTextAt(0, text);
    if (!Zelvo.SetTextSize(24)) why += " SetTextSize(24) refused";
    if (Zelvo.TextHeight() != 24) why += " TextHeight " + std::to_string(Zelvo.TextHeight()) + " at 24";
    for (const char* text : {"Score 12345", "High Wall"}) why += CheckTextAt(24, text);
    Check("text", why.empty(), why);
}

void CheckFont()
{
    std::string why;
    Zelvo.SetTextRGB(255, 255, 255);
    auto drawn = [](const char* text) {
        Clear();
        Zelvo.DrawText(30, 40, text);
        return View();
    };
    const std::vector<uint16_t> standard = drawn("Score 12345");
    if (Zelvo.SetTextFont("missing.ttf") != 0) why += " missing.ttf accepted";
    if (drawn("Score 12345") != standard) why += " a missing font changed the face";
    if (Zelvo.SetTextFont("face.ttf") != 1) why += " face.ttf refused";
    const std::vector<uint16_t> face = drawn("Score 12345");
    if (face == standard) why += " face.ttf draws as the default face";
    why += CheckTextAt(24, "Score 12345");
    if (Zelvo.SetTextFont("") != 1 || drawn("Score 12345") != standard) why += " not back to the default face";
    const std::vector<uint16_t> latin = drawn("caf\xE9");
    Zelvo.SetTextUtf8(true);
    const std::vector<uint16_t> replacement = drawn("A\xEF\xBF\xBD");
    if (drawn("caf\xC3\xA9") != latin) why += " UTF-8 \"caf\xC3\xA9\" differs from 8-bit";
    if (drawn("A\xE2\x82") != replacement) why += " a broken sequence is no U+FFFD";
    Zelvo.SetTextUtf8(false);
    Check("font", why.empty(), why);
}

void CheckRegion()
{
    std::string why;
    Image sheet;
    sheet.Create(9, 7, IMG_32BIT | IMG_ALPHA);
    for (int i = 0; i < 9 * 7; ++i) {
        for (int c = 0; c < 3; ++c) sheet.pixels[3 * i + c] = static_cast<uint8_t>((i * 37 + c * 91) % 256);
        sheet.alpha[i] = static_cast<uint8_t>(i % 5 == 0 ? 0 : (i * 53) % 256);
    }
    for (int32_t purpose : {DRAW_SOLID, DRAW_MASKED, DRAW_ALPHA, DRAW_ADDITIVE}) {
        Image prepared, cut;
        prepared.Cut(&sheet, 0, 0, 9, 7);
        prepared.SetPurpose(purpose);
        cut.Cut(&sheet, 2, 1, 6, 5);
        cut.Flip(true, true);
        cut.SetPurpose(purpose);
        Clear();
        if (Zelvo.ViewLock()) {
            Zelvo.FillRect(0, 0, 40, 40, 200, 100, 50);
            switch (purpose) {
            case DRAW_SOLID: Zelvo.DrawSolid(5, 5, &cut); break;
            case DRAW_MASKED: Zelvo.DrawMasked(5, 5, &cut); break;
            case DRAW_ALPHA: Zelvo.DrawAlpha(5, 5, &cut); break;
            default: Zelvo.DrawAdditive(5, 5, &cut); break;
            }
            Zelvo.ViewUnlock();
        }
        const std::vector<uint16_t> expected = View();
        Clear();
        if (Zelvo.ViewLock()) {
            Zelvo.FillRect(0, 0, 40, 40, 200, 100, 50);
            Zelvo.DrawRegion(5, 5, &prepared, 2, 1, 6, 5, FLIP_X | FLIP_Y);
            Zelvo.ViewUnlock();
        }
        if (View() != expected) why += " purpose " + std::to_string(purpose) + " differs";
        if (purpose != DRAW_ALPHA) continue;
        Clear();
        Zelvo.SetDrawOpacity(0);
        if (Zelvo.ViewLock()) {
            Zelvo.DrawAlpha(5, 5, &prepared);
            Zelvo.ViewUnlock();
        }
        for (uint16_t p : View())
            if (p) {
                why += " opacity 0 drew";
                break;
            }
        Zelvo.SetDrawOpacity(255);
    }
    Check("region", why.empty(), why);
}

void CheckMode()
{
    std::string why;
    auto client = []() {
        RECT r = {0, 0, 0, 0};
        GetClientRect(Zelvo.GetWindowHandle(), &r);
        return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
    };
    auto frame = []() {
        if (!Zelvo.ViewLock()) return false;
        Zelvo.FillBox(0, 0, WIDTH, HEIGHT, 30, 60, 90);
        Zelvo.ViewUnlock();
        return Zelvo.ViewUpdate() == 1;
    };
    if (Zelvo.SetScale(2) != 1) why += " SetScale(2) refused";
    if (client() != "640x480") why += " client " + client() + " at scale 2";
    if (!frame()) why += " no frame at scale 2";
    if (Zelvo.SetScale(1) != 1 || client() != "320x240") why += " not back to scale 1: " + client();
    const int32_t full = Zelvo.SetFullScreen(true);
    if (full == 1) {
        if (!frame()) why += " no frame at full screen";
        if (Zelvo.SetFullScreen(false) != 1) why += " SetFullScreen(false) refused";
        if (client() != "320x240") why += " client " + client() + " back in the window";
        if (!frame()) why += " no frame back in the window";
    } else if (client() != "320x240" || !frame()) {
        why += " a refused full screen changed the window";
    }
    fprintf(report, "mode full screen %s\n", full == 1 ? "taken" : "refused");
    Check("mode", why.empty(), why);
}

void TrackRate()
{
    const int64_t now = Zelvo.Milliseconds();
    if (now < lastMilliseconds) clockBack = true;
    lastMilliseconds = now;
    if (rateDone || frames < 5) return; // after the start's slow frames
    if (rateStart == 0) {
        rateStart = now;
        return;
    }
    ++rateFrames;
    const float seconds = Zelvo.FrameSeconds();
    frameSecondsSum += seconds;
    if (now - rateStart < 2000) return;
    rateDone = true;
    const double elapsed = static_cast<double>(now - rateStart);
    const double rate = rateFrames * 1000.0 / elapsed;
    // Each FrameSeconds is the time between two frames' time-stamps, Milliseconds is read a
    // little after the time-stamp: the two spans differ by how long that little varied.
    const double apart = frameSecondsSum * 1000.0 - elapsed;
    char why[200];
    snprintf(why, sizeof why, "%.1f frames a second, FrameSeconds adding up to %.0f ms of %.0f ms%s", rate,
             frameSecondsSum * 1000.0, elapsed, clockBack ? ", Milliseconds went back" : "");
    Check("rate", rate >= 10 && rate <= 31 && apart > -50 && apart < 50 && !clockBack, why);
    fprintf(report, "measured %s\n", why);
}

void TrackSound()
{
    if (soundDone) return;
    const int64_t now = Zelvo.Milliseconds();
    if (soundStart < 0) {
        if (!WriteWave("loop.wav", 20) || !WriteWave("once.wav", 7) || !looped.LoadWav("loop.wav") || !once.LoadWav("once.wav")) {
            Check("loop", false, "the sounds could not be written");
            soundDone = true;
            return;
        }
        Zelvo.SoundLoop(&looped, 1.0f, -0.5f);
        Zelvo.SoundPlay(&once, 0);
        soundStart = now;
        return;
    }
    if (now - soundStart < 500) return;
    soundDone = true;
    std::string why;
    if (!Zelvo.SoundPlaying(&looped)) why += " the looped sound stopped by itself";
    if (Zelvo.SoundPlaying(&once)) why += " the sound played once still plays";
    Zelvo.SoundStop(&looped);
    if (Zelvo.SoundPlaying(&looped)) why += " the looped sound plays after SoundStop";
    Check("loop", why.empty(), why);
}

// A PNG saved and loaded back through LoadPicture: the same pixels and alpha.
void CheckPng()
{
    std::string why;
    Image picture;
    picture.Create(6, 4, IMG_32BIT | IMG_ALPHA);
    for (int i = 0; i < 24; ++i) {
        picture.pixels[3 * i] = static_cast<uint8_t>(i * 10);
        picture.pixels[3 * i + 1] = static_cast<uint8_t>(200 - i);
        picture.pixels[3 * i + 2] = static_cast<uint8_t>(i * 3 + 1);
        picture.alpha[i] = static_cast<uint8_t>(i * 11);
    }
    PngCodec saver;
    saver.Save("picture.png", &picture);
    if (!saver.done) why += " not saved";
    PngCodec reader;
    Image loaded;
    reader.Load("picture.png", &loaded);
    if (!reader.done || loaded.width != 6 || loaded.height != 4 || !(loaded.format & IMG_ALPHA) ||
        memcmp(loaded.pixels, picture.pixels, 72) != 0 || memcmp(loaded.alpha, picture.alpha, 24) != 0)
        why += " loaded differently";
    Check("png", why.empty(), why);
}

// Music streamed for three seconds, longer than its buffer: tune.ogg (in the game's folder, where
// the test put it; a short WAV where there is none) looped plays on, a 50 ms WAV played once
// has ended; and the Ogg file decodes whole to its length.
void TrackMusic()
{
    if (musicDone) return;
    const int64_t now = Zelvo.Milliseconds();
    if (musicStart < 0) {
        std::string why;
        const char* tunePath = "tune.ogg";
        if (Exists(tunePath)) {
            SoundX whole;
            if (!whole.LoadOgg(tunePath) || whole.frameCount != 57330 || whole.channels != 2) why += " tune.ogg did not decode";
        } else {
            tunePath = "loop.wav";
        }
        if (!WriteWave("short.wav", 5)) why += " short.wav not written";
        if (!tune.Open(tunePath) || !jingle.Open("short.wav")) why += " not opened";
        if (!Zelvo.MusicPlay(&tune, 1) || !Zelvo.MusicPlay(&jingle, 0)) why += " not played";
        if (!why.empty()) {
            Check("music", false, why);
            musicDone = true;
            return;
        }
        musicStart = now;
        return;
    }
    if (now - musicStart < 3000) return;
    musicDone = true;
    std::string why;
    if (!Zelvo.MusicPlaying(&tune)) why += " the looped music stopped";
    if (Zelvo.MusicPlaying(&jingle)) why += " the music played once still plays";
    Zelvo.MusicStop(&tune);
    if (Zelvo.MusicPlaying(&tune)) why += " the music plays after MusicStop";
    Check("music", why.empty(), why);
}

// No pad is plugged in: XInput loads (Windows' own, or our layer's), every call answers
// nothing, and nothing is said about it.
void CheckPads()
{
    std::string why;
    if (Zelvo.PadCount() != 0) why += "PadCount " + std::to_string(Zelvo.PadCount()) + "; ";
    for (int32_t pad = -1; pad <= 4; ++pad)
        if (Zelvo.PadConnected(pad) || Zelvo.PadDown(pad, PAD_A) || Zelvo.PadHit(pad, PAD_START) || Zelvo.PadAxis(pad, PAD_LX) ||
            Zelvo.PadRumble(pad, 1000, 1000, 100) || Zelvo.PadName(pad)[0])
            why += "pad " + std::to_string(pad) + " answers; ";
    if (Zelvo.padsLoaded != 1) why += "XInput did not load; ";
    Check("pads", why.empty(), why);
}

} // namespace

void initialize()
{
    started = std::chrono::steady_clock::now();
    if (const char* limit = getenv("EXTRAS_GAME_FRAMES")) frameLimit = atoi(limit);
    holdFile = getenv("EXTRAS_GAME_HOLD");
    report = fopen("extras.txt", "w");
    if (!report) report = stdout;
    const int32_t early = Zelvo.SetTitle("Too early");
    Zelvo.Initialize(false, WIDTH, HEIGHT);
    const int32_t set = Zelvo.SetTitle("Zelvo extras");
    char caption[64] = "";
    GetWindowTextA(Zelvo.GetWindowHandle(), caption, sizeof caption);
    Check("title", early == 0 && set == 1 && strcmp(caption, "Zelvo extras") == 0,
          "before " + std::to_string(early) + " after " + std::to_string(set) + " caption \"" + caption + "\"");
    Zelvo.SetFrameRate(30);
    CheckCut();
    CheckPng();
    CheckPads();
}

void playFrame()
{
    ++frames;
    if (frames == 2) {
        CheckText();
        CheckFont();
        Zelvo.SetTextSize(0);
        CheckRegion();
        // It makes the window again (full screen and back): only where nobody holds its id.
        if (getenv("EXTRAS_GAME_MODE")) CheckMode();
    }
    keyA += Zelvo.KeyHit('A');
    if (Zelvo.keyDown[static_cast<uint8_t>('A')]) ++seenA;
    space += Zelvo.KeyHit(VK_SPACE);
    left += Zelvo.MouseHit(MOUSE_LEFT);
    right += Zelvo.MouseHit(MOUSE_RIGHT);
    middle += Zelvo.MouseHit(MOUSE_MIDDLE);
    wheel += Zelvo.MouseWheel();

    if (Zelvo.ViewLock()) {
        Zelvo.FillRect(0, 0, WIDTH - 1, HEIGHT - 1, 0, 0, 8);
        Zelvo.DrawSolid(10, 10, &sprite);
        Zelvo.ViewUnlock();
    }
    Zelvo.SetTextRGB(255, 255, 0);
    char line[64];
    snprintf(line, sizeof line, "keys %d clicks %d wheel %d", keyA + space, left + right + middle, wheel);
    Zelvo.DrawText(10, 200, line);
    Zelvo.ViewUpdate();
    TrackRate();
    TrackSound();
    TrackMusic();

    const bool waiting = holdFile ? !Exists(holdFile) && std::chrono::steady_clock::now() - started < std::chrono::seconds(60)
                                  : frames < frameLimit;
    if (waiting || !rateDone || !soundDone || !musicDone) return;
    fprintf(report, "input keyA %d seenA %d space %d left %d right %d middle %d wheel %d\nframes %d\n", keyA, seenA,
            space, left, right, middle, wheel, frames);
    fflush(report);
    Zelvo.Quit();
}
