// Presses, clicks and wheel notches that come faster than frames, through the SDL device in a
// real X server: xdotool taps keys (each press and its release back to back), clicks and turns
// the wheel in the window of extras_game (the Windows tests' game, built for Linux too), which
// adds up KeyHit, MouseHit and MouseWheel and checks its title, text extents, frame rate and
// looping sound itself. Starts its own Xvfb; skipped where Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "support/run_game.h"
#include "support/x_server.h"

namespace {

TEST(SdlHitsInXServer, TapsClicksAndWheelTurnsBetweenFramesAreAllCounted)
{
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    if (!Installed("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it)";
    XServer server;
    ASSERT_TRUE(server.Start());
    const std::string& display = server.display();
    const std::string folder = MakeTempFolder();
    GameRun run;
    std::thread game([&] {
        run = RunGame("extras_game",
                      {"ZELVO_DEVICE=sdl", "DISPLAY=" + display, "EXTRAS_GAME_HOLD=release",
                       "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp"},
                      folder, 120);
    });
    // The window is found by its title, which SetTitle gave it.
    std::string window;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Xdotool(display, "search --name '^Zelvo extras$'", &window) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window = window.substr(0, window.find('\n'));
    bool driven = !window.empty() && std::isdigit(static_cast<unsigned char>(window[0]));
    const std::string steps[] = {
        "windowfocus --sync " + window + " mousemove --window " + window + " 60 60 sleep 0.3",
        "key --delay 30 a a a space",
        "click --delay 30 --repeat 2 1",
        "click 3",
        "click 2",
        "click --delay 30 --repeat 3 4",
        "click 5",
        "sleep 0.3",
    };
    for (const std::string& step : steps) {
        std::string said;
        if (!driven) break;
        driven = Xdotool(display, step, &said);
        if (!driven) ADD_FAILURE() << "xdotool " << step << ": " << said;
    }
    std::ofstream(folder + "/release").put('\n');
    game.join();
    ASSERT_TRUE(driven) << "no window titled \"Zelvo extras\": " << window << "\n" << run.out << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;

    const std::string report = ReadFile(folder + "/extras.txt");
    for (const char* check : {"title", "cut", "text", "rate", "loop"})
        EXPECT_NE(report.find(std::string("check ") + check + " ok\n"), std::string::npos) << report;
    const size_t input = report.find("input ");
    ASSERT_NE(input, std::string::npos) << report;
    const std::string counts = " " + report.substr(input + 6, report.find('\n', input) - input - 6) + " ";
    for (const char* want : {" keyA 3 ", " space 1 ", " left 2 ", " right 1 ", " middle 1 ", " wheel 2 "})
        EXPECT_NE(counts.find(want), std::string::npos) << "expected" << want << "in" << counts;
}

} // namespace
