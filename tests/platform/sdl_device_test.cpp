// The SDL device in a real X server (Xvfb, at depth 16), with and without a window manager
// (openbox): where full-screen pictures land on the screen, what a screenshot keeps, how
// windows and message boxes fit the screen, and how unattended runs end. Skipped where Xvfb
// (or ImageMagick, which reads the screen) is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "edges_picture.h"
#include "support/run_game.h"
#include "support/x_server.h"

namespace {

const std::string SUPPRESSIONS =
    "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp";

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// An 8-bit RGB copy of a PNG file; empty when it cannot be read.
std::string RgbOf(const std::string& png)
{
    const std::string rgb = png + ".rgb";
    if (system(("/usr/bin/convert " + png + " -depth 8 rgb:" + rgb + " 2>/dev/null").c_str()) != 0) return "";
    return ReadFile(rgb);
}

// Why the X server tests cannot run here; empty when they can.
std::string MissingXTools()
{
    if (!XServer::Installed()) return "Xvfb is not installed (scripts/install-deps installs it)";
    if (!Installed("/usr/bin/import") || !Installed("/usr/bin/convert"))
        return "ImageMagick is not installed (scripts/install-deps installs it)";
    return "";
}

#define SKIP_WITHOUT_X_TOOLS()                                                                     \
    do {                                                                                           \
        const std::string missing = MissingXTools();                                               \
        if (!missing.empty()) GTEST_SKIP() << missing;                                             \
    } while (false)

TEST(SdlFullScreen, PictureIsWholeAndInPlaceOnTheScreenAndTheScreenshotIsTheLastFrame)
{
    SKIP_WITHOUT_X_TOOLS();
    if (!XServer::WindowManagerInstalled()) {
        GTEST_SKIP() << "openbox is not installed (scripts/install-deps installs it)";
    }
    struct Case {
        bool windowManager;
        const char* mode;
        int viewWidth, viewHeight;
        int left, top, width, height; // where it must be on the 1024 x 768 screen: scaled to fit, centred
    };
    const Case cases[] = {
        {false, "640x480", 640, 480, 0, 0, 1024, 768},
        {true, "640x480", 640, 480, 0, 0, 1024, 768},
        {false, "320x200", 320, 200, 0, 64, 1024, 640},
        {true, "320x200", 320, 200, 0, 64, 1024, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.windowManager ? " with a window manager" : " without a window manager"));
        XServer server;
        ASSERT_TRUE(server.Start());
        if (c.windowManager) {
            ASSERT_TRUE(server.StartWindowManager());
        }
        const std::vector<std::string> settings = {"ZELVO_TEST_SCENARIO=edges", std::string("ZELVO_TEST_START=full:") + c.mode,
                                                   "ZELVO_TEST_IMPORT_FRAME=40", "ZELVO_TEST_QUIT_FRAME=44",
                                                   "ZELVO_SCREENSHOT=shot.png"};
        std::vector<std::string> environment = settings;
        environment.insert(environment.end(), {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "ZELVO_TEST_IMPORT=screen.rgb",
                                                SUPPRESSIONS});
        const GameRun run = RunGame("sdl_device_scenarios", environment);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        ASSERT_TRUE(Has(run.out, "import 0\n")) << run.out;
        EXPECT_EQ(EdgesPictureFaults(ReadFile(run.folder + "/screen.rgb"), 1024, 768, c.left, c.top, c.width, c.height), "")
            << "screen kept in " << run.folder;

        // The game quit in full screen: its screenshot is its last frame, as the same game
        // leaves it headless.
        const GameRun headless = RunGame("sdl_device_scenarios", settings);
        ASSERT_EQ(headless.exitCode, 0) << headless.err;
        const std::string shot = RgbOf(run.folder + "/shot.png");
        EXPECT_EQ(EdgesPictureFaults(shot, c.viewWidth, c.viewHeight, 0, 0, c.viewWidth, c.viewHeight), "");
        EXPECT_TRUE(shot == RgbOf(headless.folder + "/shot.png")) << "screenshots in " << run.folder << " and " << headless.folder;
    }
}

} // namespace

namespace {

TEST(SdlScale, WindowTooLargeForTheScreenAtTheAskedScaleTakesTheLargestScaleThatFits)
{
    SKIP_WITHOUT_X_TOOLS();
    struct Case {
        const char* size;
        int width, height;
        const char* asked;
        int scale;       // what the window must be shown at on the 1024 x 768 screen
        const char* said; // the line on standard error, or empty
    };
    const Case cases[] = {
        {"640x480", 640, 480, "2", 1,
         "zelvo: ZELVO_SCALE=2 would make a 1280x960 window on a 1024x768 screen; showing it at scale 1 (640x480)\n"},
        {"320x240", 320, 240, "4", 3,
         "zelvo: ZELVO_SCALE=4 would make a 1280x960 window on a 1024x768 screen; showing it at scale 3 (960x720)\n"},
        {"320x240", 320, 240, "2", 2, ""},
    };
    XServer server;
    ASSERT_TRUE(server.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " at ZELVO_SCALE=" + c.asked);
        const GameRun run = RunGame("sdl_device_scenarios",
                                    {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "ZELVO_TEST_SCENARIO=edges",
                                     std::string("ZELVO_TEST_START=window:") + c.size, std::string("ZELVO_SCALE=") + c.asked,
                                     "ZELVO_TEST_IMPORT=screen.rgb", SUPPRESSIONS});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        ASSERT_TRUE(Has(run.out, "import 0\n")) << run.out;
        if (*c.said) EXPECT_TRUE(Has(run.err, c.said)) << run.err;
        else EXPECT_FALSE(Has(run.err, "ZELVO_SCALE")) << run.err;
        // The whole enlarged window is on the screen: where the game's window is, or moved
        // back onto the screen as far as it would run off it.
        int x = 0, y = 0;
        ASSERT_EQ(sscanf(run.out.c_str(), "initialize 1 at %d %d", &x, &y), 2) << run.out;
        const int width = c.width * c.scale, height = c.height * c.scale;
        x = std::max(0, std::min(x, 1024 - width));
        y = std::max(0, std::min(y, 768 - height));
        EXPECT_EQ(EdgesPictureFaults(ReadFile(run.folder + "/screen.rgb"), 1024, 768, x, y, width, height), "")
            << "screen kept in " << run.folder;
    }
}

} // namespace
