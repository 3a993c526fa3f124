// The user's keyboard and mouse through the SDL device in a real X server: xdotool types and
// clicks into the game's window while input_scenarios records what the game sees. Starts its own
// Xvfb; skipped where Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/run_game.h"
#include "support/x_server.h"

namespace {

// The game's process id from its "ready" file, once it has drawn its first frame; 0 on timeout.
int WaitUntilReady(const std::string& folder)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string ready = ReadFile(folder + "/ready");
        if (!ready.empty() && ready.back() == '\n') return atoi(ready.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

// A point in view pixels as the pointer must be put in a window shown `scale` times larger: the
// last screen pixel of that view pixel, so a rounding division would give the next one.
std::string At(int x, int y, int scale)
{
    return std::to_string(x * scale + scale - 1) + " " + std::to_string(y * scale + scale - 1);
}

TEST(SdlInputInXServer, TypedKeysTextClicksAndFocusReachTheGameExactlyAtEveryScale)
{
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    if (!Installed("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it)";
    XServer server;
    ASSERT_TRUE(server.Start());
    const std::string& display = server.display();

    for (int scale : {1, 2}) {
        SCOPED_TRACE("ZELVO_SCALE=" + std::to_string(scale));
        const std::string folder = MakeTempFolder();
        GameRun run;
        std::thread game([&] {
            run = RunGame("input_scenarios",
                          {"ZELVO_DEVICE=sdl", "DISPLAY=" + display, "ZELVO_SCALE=" + std::to_string(scale),
                           "ZELVO_TEST_START=window:320x240", "ZELVO_FRAMES=20000",
                           "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp"},
                          folder, 120);
        });
        const int pid = WaitUntilReady(folder);
        std::string window;
        bool driven = pid > 0 && Xdotool(display, "search --name '^Zelvo$'", &window);
        window = window.substr(0, window.find('\n'));
        std::string geometry;
        driven = driven && Xdotool(display, "getwindowgeometry " + window, &geometry);
        EXPECT_NE(geometry.find("Geometry: " + std::to_string(320 * scale) + "x" + std::to_string(240 * scale)),
                  std::string::npos) << geometry;
        // Keys pressed for long enough for a frame to see each one down and up; every button
        // held for a while at a known place; focus taken away (to the root window) and back.
        // One xdotool run per key command: they take the rest of the line as their keys.
        std::string root;
        driven = driven && Xdotool(display, "search --maxdepth 0 --name ''", &root);
        root = root.substr(0, root.find('\n'));
        const std::string w = "--window " + window + " ";
        const std::string hold = " sleep 0.1 ";
        const std::vector<std::string> steps = {
            "windowfocus --sync " + window + " mousemove " + w + At(5, 5, scale) + " sleep 0.2",
            "type --delay 200 Hello",
            "key --delay 200 Return BackSpace",
            // System keys: recorded by nobody, and the x typed with Alt is no character.
            "key --delay 200 F10 alt+x",
            "keydown Left", "sleep 0.2", "keyup Left", "sleep 0.2",
            "mousemove " + w + At(40, 30, scale) + hold + "mousedown 1" + hold + "mouseup 1" + hold,
            "mousemove " + w + At(101, 81, scale) + hold + "mousedown 3" + hold + "mouseup 3" + hold,
            "mousemove " + w + At(319, 239, scale) + hold + "mousedown 2" + hold + "mouseup 2" + hold,
            "windowfocus " + root + " sleep 0.3 windowfocus --sync " + window + " sleep 0.3",
            "key Escape",
        };
        for (const std::string& step : steps) {
            std::string said;
            if (!driven) break;
            driven = Xdotool(display, step, &said);
            if (!driven) ADD_FAILURE() << "xdotool " << step << ": " << said;
        }
        if (!driven && pid > 0) kill(pid, SIGKILL);
        game.join();
        ASSERT_TRUE(driven) << "xdotool could not drive the game's window " << window << "\n" << run.out << run.err;

        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.substr(0, run.out.find("text ")),
                  // xdotool holds Shift around the H and lets go of it first.
                  "active 1\n"
                  "key 10 down\nkey 48 down\nkey 10 up\nkey 48 up\n"
                  "key 45 down\nkey 45 up\nkey 4C down\nkey 4C up\nkey 4C down\nkey 4C up\nkey 4F down\nkey 4F up\n"
                  "key 0D down\nkey 0D up\nkey 08 down\nkey 08 up\n"
                  "key 25 down\nkey 25 up\n"
                  "button 1 at 40 30\nbutton 0 at 40 30\n"
                  "button 2 at 101 81\nbutton 0 at 101 81\n"
                  "button 16 at 319 239\nbutton 0 at 319 239\n"
                  "active 0\nactive 1\n"
                  "key 1B down\n");
        // Each character once, in typing order: text for the letters, the keys for Return,
        // Backspace and Escape.
        EXPECT_NE(run.out.find("text \"Hello<13><8><27>\""), std::string::npos) << run.out;
    }
}

TEST(SdlDeviceInXServer, GameEndsWhenItsXServerGoesAway)
{
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    XServer server;
    ASSERT_TRUE(server.Start());
    const std::string folder = MakeTempFolder();
    GameRun run;
    // Left to itself the game would run for a minute; a hang at its end is killed after 30 s.
    // Full screen: its renderer is what waited on the dead connection.
    std::thread game([&] {
        run = RunGame("input_scenarios",
                      {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "ZELVO_FRAMES=30000",
                       "ZELVO_TEST_START=full:800x600",
                       "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp"},
                      folder, 30);
    });
    const int pid = WaitUntilReady(folder);
    server.Stop();
    game.join();
    ASSERT_GT(pid, 0) << run.err;
    EXPECT_EQ(run.exitCode, 1) << run.err; // Xlib's exit status for a lost display
    EXPECT_NE(run.err.find("zelvo: the connection to the display was lost\n"), std::string::npos) << run.err;
}

} // namespace
