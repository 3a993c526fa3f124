// The SDL device in a real X server (Xvfb, at depth 16), with and without a window manager
// (openbox): where full-screen pictures land on the screen, what a screenshot keeps, how
// windows and message boxes fit the screen, and how unattended runs end. Skipped where Xvfb
// (or ImageMagick, which reads the screen) is missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/edges_picture.h"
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
        // Full screen draws through SDL's OpenGL renderer, and Mesa's driver leaves a block it
        // never frees; the driver is unloaded before the leak check, so its stack names no
        // library a suppression could match. Leaks are left unchecked in this run alone (the
        // same frames run windowed and headless with the check on).
        environment.insert(environment.end(), {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "ZELVO_TEST_IMPORT=screen.rgb",
                                                SUPPRESSIONS + ":detect_leaks=0"});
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

namespace {

// What `command` prints on standard output.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    return text;
}

// xdotool's answer about the first window on `display` titled exactly `title`, once there is
// one (empty after 20 s without).
std::string AskAboutWindow(const std::string& display, const std::string& title, const std::string& question)
{
    for (int tries = 0; tries < 200; ++tries) {
        const std::string answer =
            Output("DISPLAY=" + display + " /usr/bin/xdotool search --name '^" + title + "$' " + question + " 2>/dev/null");
        if (!answer.empty()) return answer;
        usleep(100000);
    }
    return "";
}

// A game run in the background while the test looks at its windows.
struct BackgroundRun {
    GameRun run;
    std::thread thread;
    BackgroundRun(const std::vector<std::string>& environment)
        : thread([this, environment] { run = RunGame("sdl_device_scenarios", environment, "", 60); })
    {
    }
    const GameRun& Finish()
    {
        thread.join();
        return run;
    }
};

int ShellValue(const std::string& shell, const std::string& name)
{
    const size_t at = shell.find(name + "=");
    return at == std::string::npos ? -1 : atoi(shell.c_str() + at + name.size() + 1);
}

const char* const LONG_TEXT =
    "This message is much longer than any screen is wide, as a game's own explanation of a failure can be: it "
    "goes on to say what went wrong, where the missing file was looked for, and what the player can do about "
    "it, all in a single line without a break, which the box must wrap to fit the screen.\n\nA second paragraph.";

TEST(SdlMessageBox, LongTextIsWrappedToFitTheScreen)
{
    SKIP_WITHOUT_X_TOOLS();
    if (!Installed("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it)";
    XServer server;
    ASSERT_TRUE(server.Start("800x600x16"));
    BackgroundRun game({"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "ZELVO_TEST_SCENARIO=box",
                        std::string("ZELVO_TEST_BOX_TEXT=") + LONG_TEXT, SUPPRESSIONS});
    const std::string shell = AskAboutWindow(server.display(), "Zelvo Test", "getwindowgeometry --shell");
    const std::string pid = AskAboutWindow(server.display(), "Zelvo Test", "getwindowpid");
    if (!pid.empty()) kill(atoi(pid.c_str()), SIGTERM); // nobody is there to answer it
    const GameRun& run = game.Finish();
    ASSERT_FALSE(shell.empty()) << run.err;
    const int x = ShellValue(shell, "X"), y = ShellValue(shell, "Y");
    const int width = ShellValue(shell, "WIDTH"), height = ShellValue(shell, "HEIGHT");
    EXPECT_GE(x, 0) << shell;
    EXPECT_GE(y, 0) << shell;
    EXPECT_LE(x + width, 800) << shell;
    EXPECT_LE(y + height, 600) << shell;
    EXPECT_GT(height, 5 * 16) << "the text's lines, wrapped, and the button: " << shell;
    // The line on standard error keeps the whole text.
    EXPECT_TRUE(Has(run.err, "zelvo: message box \"Zelvo Test\": This message is much longer")) << run.err;
}

TEST(SdlMessageBox, UnattendedRunAnswersItAfterTenSeconds)
{
    SKIP_WITHOUT_X_TOOLS();
    XServer server;
    ASSERT_TRUE(server.Start());
    const GameRun run = RunGame("sdl_device_scenarios", {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "ZELVO_FRAMES=50",
                                                         "ZELVO_TEST_SCENARIO=box", "ZELVO_TEST_BOX_TEXT=Nobody reads this.",
                                                         SUPPRESSIONS},
                                "", 60);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Has(run.err, "zelvo: message box \"Zelvo Test\": Nobody reads this.\n")) << run.err;
    EXPECT_TRUE(Has(run.err, "zelvo: message box \"Zelvo Test\" answered OK after 10 s: the run is unattended (ZELVO_FRAMES)\n"))
        << run.err;
    EXPECT_TRUE(Has(run.out, "box answered\n")) << run.out;
}

TEST(SdlDevice, SigtermAndSigintEndTheProcessWithOrWithoutAMessageBox)
{
    SKIP_WITHOUT_X_TOOLS();
    if (!Installed("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it)";
    struct Case {
        const char* scenario;
        const char* title; // the window to wait for
        int signal;
        const char* said;
    };
    const Case cases[] = {
        {"box", "Zelvo Test", SIGTERM, "zelvo: SIGTERM: the process ends\n"},
        {"box", "Zelvo Test", SIGINT, "zelvo: SIGINT: the process ends\n"},
        {"edges", "Zelvo", SIGTERM, "zelvo: SIGTERM: the process ends\n"},
    };
    XServer server;
    ASSERT_TRUE(server.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + strsignal(c.signal));
        // No ZELVO_FRAMES: the box would wait for an answer for ever, the frames go on for ever.
        BackgroundRun game({"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), std::string("ZELVO_TEST_SCENARIO=") + c.scenario,
                            "ZELVO_TEST_QUIT_FRAME=0", "ZELVO_TEST_BOX_TEXT=Waiting.", "ZELVO_SCREENSHOT=shot.png", SUPPRESSIONS});
        const std::string pid = AskAboutWindow(server.display(), c.title, "getwindowpid");
        const bool frames = std::string(c.scenario) == "edges";
        if (frames) usleep(1000000); // frames shown by now
        if (!pid.empty()) kill(atoi(pid.c_str()), c.signal);
        const GameRun& run = game.Finish();
        ASSERT_FALSE(pid.empty()) << run.err;
        EXPECT_EQ(run.exitCode, 128 + c.signal) << run.out << run.err;
        EXPECT_TRUE(Has(run.err, c.said)) << run.err;
        // It ended as a run ends: the main window's picture is saved.
        if (frames) {
            EXPECT_EQ(EdgesPictureFaults(RgbOf(run.folder + "/shot.png"), 640, 480, 0, 0, 640, 480), "");
        }
    }
}

} // namespace

namespace {

// Without a sound card ALSA wrote eight lines of its own on standard error before SDL gave up;
// the engine's one line is what a game's user needs to read.
TEST(SdlAudio, WithoutASoundCardOnlyTheEnginesLineIsWritten)
{
    SKIP_WITHOUT_X_TOOLS();
    XServer server;
    ASSERT_TRUE(server.Start());
    const GameRun run = RunGame("hello", {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "ZELVO_FRAMES=5", SUPPRESSIONS});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(Has(run.err, "ALSA lib")) << run.err;
    if (access("/dev/snd", F_OK) != 0) {
        // The engine's line comes first and alone (a sanitizer build adds its summary after it).
        EXPECT_EQ(run.err.rfind("zelvo: no audio device (", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find("zelvo: no audio device ("), run.err.rfind("zelvo:")) << run.err;
    }
}

} // namespace

namespace {

// A window destroyed from outside (a window manager's kill, xdotool windowclose) is the user
// closing it: the game ends as from the close button, with 0, and no Xlib error ends it with 1.
TEST(SdlDevice, AWindowDestroyedFromOutsideEndsTheGameAsTheCloseButtonDoes)
{
    SKIP_WITHOUT_X_TOOLS();
    if (!Installed("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it)";
    XServer server;
    ASSERT_TRUE(server.Start());
    GameRun run;
    std::thread game([&] {
        run = RunGame("hello", {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "ZELVO_FRAMES=1000000", SUPPRESSIONS}, "", 60);
    });
    const std::string window = AskAboutWindow(server.display(), "Zelvo", "");
    if (!window.empty()) {
        usleep(300000); // a few frames drawn into it first
        Output("DISPLAY=" + server.display() + " /usr/bin/xdotool windowclose " + window + " 2>&1");
    }
    game.join();
    ASSERT_FALSE(window.empty()) << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(Has(run.err, "X Error")) << run.err;
}

} // namespace
