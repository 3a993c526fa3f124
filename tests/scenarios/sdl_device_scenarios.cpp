// A game for the tests of the SDL device in an X server (tests/platform/sdl_device_test.cpp).
// ZELVO_TEST_START picks the start ("full:640x480", "window:640x480"); ZELVO_TEST_SCENARIO
// picks what the frames do:
// - "edges": every frame shows a grey picture with a 4-pixel mark along each edge (top red,
//   bottom green, left blue, right white) and a line of text; with ZELVO_TEST_IMPORT=FILE the
//   X server's whole root window is read into FILE (8-bit RGB) during frame
//   ZELVO_TEST_IMPORT_FRAME (default 20); the game quits after ZELVO_TEST_QUIT_FRAME frames
//   (default 24) unless that is 0.
// - "box": shows a message box with the text of ZELVO_TEST_BOX_TEXT, then quits.
// - "texts": ZELVO_TEST_FRAMES frames (default 100000), each cleared and given two lines of
//   text, while the game is not active (nothing is presented); prints how many strings the
//   platform keeps after the first and the last, then quits.
#include <zelvo.h>
#include <platform/testing/testing.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

std::string scenario;
int frames = 0;

int Setting(const char* name, int otherwise)
{
    const char* value = getenv(name);
    return value && *value ? atoi(value) : otherwise;
}

void DrawEdges()
{
    const int width = Zelvo.clipRight + 1, height = Zelvo.clipBottom + 1;
    for (int y = 0; y < height; ++y) {
        uint16_t* row = reinterpret_cast<uint16_t*>(Zelvo.backBits + Zelvo.rowOffset[y]);
        for (int x = 0; x < width; ++x) {
            uint16_t colour = 0x8410; // grey
            if (y < 4) colour = 0xF800;
            if (y >= height - 4) colour = 0x07E0;
            if (x < 4) colour = 0x001F;
            if (x >= width - 4) colour = 0xFFFF;
            row[x] = colour;
        }
    }
}

bool Start()
{
    const char* chosen = getenv("ZELVO_TEST_START");
    const std::string start = chosen ? chosen : "window:640x480";
    const size_t colon = start.find(':');
    int width = 640, height = 480;
    if (colon != std::string::npos) sscanf(start.c_str() + colon + 1, "%dx%d", &width, &height);
    const bool started = Zelvo.Initialize(start.substr(0, colon) == "full", width, height);
    printf("initialize %d at %d %d\n", started ? 1 : 0, Zelvo.windowX, Zelvo.windowY);
    fflush(stdout);
    return started;
}

} // namespace

void initialize()
{
    const char* chosen = getenv("ZELVO_TEST_SCENARIO");
    scenario = chosen ? chosen : "";
    Start();
}

void playFrame()
{
    ++frames;
    if (scenario == "edges") {
        if (Zelvo.ViewLock()) {
            DrawEdges();
            Zelvo.ViewUnlock();
        }
        Zelvo.SetTextRGB(255, 255, 0);
        char text[32];
        snprintf(text, sizeof text, "edges %d", frames);
        Zelvo.DrawText(100, 100, text);
        Zelvo.ViewUpdate();
        usleep(20000);
        const char* importTo = getenv("ZELVO_TEST_IMPORT");
        if (importTo && frames == Setting("ZELVO_TEST_IMPORT_FRAME", 20)) {
            const std::string command = std::string("import -window root -depth 8 rgb:") + importTo;
            printf("import %d\n", system(command.c_str()));
        }
        const int quitFrame = Setting("ZELVO_TEST_QUIT_FRAME", 24);
        if (quitFrame > 0 && frames == quitFrame) Zelvo.Quit();
    } else if (scenario == "box") {
        const char* text = getenv("ZELVO_TEST_BOX_TEXT");
        MessageBoxA(Zelvo.window, text ? text : "", "Zelvo Test", MB_OK);
        printf("box answered\n");
        Zelvo.Quit();
    } else if (scenario == "texts") {
        Zelvo.SetActive(0);
        const int count = Setting("ZELVO_TEST_FRAMES", 100000);
        for (int frame = 1; frame <= count; ++frame) {
            if (Zelvo.ViewLock()) {
                Zelvo.ClearView();
                Zelvo.ViewUnlock();
            }
            Zelvo.SetTextRGB(255, 255, 255);
            char text[32];
            snprintf(text, sizeof text, "Frame: %d", frame);
            Zelvo.DrawText(10, 10, text);
            Zelvo.DrawText(10, 40, "Score: 0"); // the same every frame
            Zelvo.ViewUpdate();
            if (frame == 1 || frame == count)
                printf("frame %d kept texts %zu\n", frame, zelvo::testing::KeptTextCount());
        }
        Zelvo.Quit();
    } else {
        Zelvo.Quit();
    }
    fflush(stdout);
    if (frames > 100000) exit(3); // a loop that does not end is a failure, not a hang
}
