// A game for the input tests. ZELVO_TEST_SCENARIO picks what it does:
//
// - "record" (the default): opens a window (ZELVO_TEST_START "window:WIDTHxHEIGHT", default
//   320x240; "full:WIDTHxHEIGHT" for full screen) and, frame by frame, records what a game sees of the user: every change of the key
//   table, the characters typed, each change of the mouse button with the mouse position, and
//   each change of `active`. It writes the file "ready" (its process id) in its folder at its
//   first frame, ends itself when Escape goes down, and prints what it recorded on standard
//   output:
//     key 48 down / key 48 up      (virtual-key code in hex)
//     button 1 at 40 30            (GetMouseButton changed; 0 when released)
//     wheel 2                      (whole notches turned, away from the user positive)
//     active 0
//     text "Hello<13>"             (at the end; bytes outside 32..126 as <N>)
// - "startup_typing": characters reach the window procedure while the display stage starts and
//   while the sound stage starts; prints what the buffer holds once Initialize is done.
#include <zelvo.h>
#include <platform/testing/testing.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string scenario;
int frames = 0;
uint8_t keysBefore[256];
int32_t buttonBefore = 0;
int32_t activeBefore = -1;
std::string typed;

std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c >= 32 && c < 127) out += static_cast<char>(c);
        else out += "<" + std::to_string(c) + ">";
    }
    return out;
}

void PrintText()
{
    printf("text \"%s\" frames %d\n", Printable(typed).c_str(), frames);
    fflush(stdout);
}

// Sends a character to the engine's window as a message-pumping platform call would deliver
// it, while Initialize is still running.
void TypeDuringStart(const char* operation)
{
    if (!Zelvo.window) return;
    if (strcmp(operation, "DirectDrawCreate") == 0) {
        SendMessageA(Zelvo.window, WM_CHAR, 'a', 1);
        SendMessageA(Zelvo.window, WM_CHAR, 'b', 1);
    } else if (strcmp(operation, "DirectSoundCreate") == 0) {
        SendMessageA(Zelvo.window, WM_CHAR, 'c', 1);
    }
}

void Record()
{
    for (int code = 0; code < 256; ++code) {
        if (Zelvo.keyDown[code] != keysBefore[code])
            printf("key %02X %s\n", code, Zelvo.keyDown[code] ? "down" : "up");
    }
    const bool escape = Zelvo.keyDown[VK_ESCAPE] && !keysBefore[VK_ESCAPE];
    memcpy(keysBefore, Zelvo.keyDown, sizeof keysBefore);

    // The buffer gives the newest character first; what came since the last frame is put back
    // in typing order.
    std::string arrived;
    while (uint8_t c = Zelvo.CharPop()) arrived += static_cast<char>(c);
    std::reverse(arrived.begin(), arrived.end());
    typed += arrived;

    if (Zelvo.GetMouseButton() != buttonBefore) {
        buttonBefore = Zelvo.GetMouseButton();
        printf("button %d at %d %d\n", buttonBefore, Zelvo.GetMouseX(), Zelvo.GetMouseY());
    }
    if (const int32_t notches = Zelvo.MouseWheel()) printf("wheel %d\n", static_cast<int>(notches));
    if (Zelvo.active != activeBefore) {
        activeBefore = Zelvo.active;
        printf("active %d\n", activeBefore);
    }
    fflush(stdout);
    if (escape) Zelvo.Quit();
}

} // namespace

void initialize()
{
    const char* chosen = getenv("ZELVO_TEST_SCENARIO");
    scenario = chosen && *chosen ? chosen : "record";
    int width = 320, height = 240;
    bool full = false;
    if (const char* start = getenv("ZELVO_TEST_START")) {
        full = strncmp(start, "full:", 5) == 0;
        sscanf(start + (full ? 5 : 0), full ? "%dx%d" : "window:%dx%d", &width, &height);
    }
    if (scenario == "startup_typing") {
        zelvo::testing::SetCallHook(TypeDuringStart);
        const bool started = Zelvo.Initialize(false, width, height);
        zelvo::testing::SetCallHook(nullptr);
        printf("initialize %d charCount %d", started ? 1 : 0, Zelvo.charCount);
        for (int i = 0; i < Zelvo.charCount; ++i) printf(" %c", Zelvo.charBuffer[i]);
        printf("\n");
        fflush(stdout);
        return;
    }
    if (!Zelvo.Initialize(full, width, height)) return;
    atexit(PrintText);
}

void playFrame()
{
    ++frames;
    if (scenario == "startup_typing") {
        Zelvo.Quit();
        return;
    }
    if (Zelvo.ViewLock()) {
        for (int y = 0; y <= Zelvo.clipBottom; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(Zelvo.backBits + Zelvo.rowOffset[y]);
            for (int x = 0; x <= Zelvo.clipRight; ++x) row[x] = static_cast<uint16_t>((x ^ y) & 0x1F);
        }
        Zelvo.ViewUnlock();
    }
    Zelvo.ViewUpdate();
    Record();
    if (frames == 1) {
        if (FILE* ready = fopen("ready", "w")) {
            fprintf(ready, "%d\n", static_cast<int>(getpid()));
            fclose(ready);
        }
    }
    usleep(2000); // the user is slow; no need to spin
}
