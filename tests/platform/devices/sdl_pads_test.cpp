// Pads through the SDL device: SDL's virtual joysticks in a private X server, read by the same
// test game as a replay of the same events on the headless device, and the conversions.
#include <gtest/gtest.h>

#include <platform/devices/sdl/sdl_pads.h>

#include <xinput.h>

#include <fstream>
#include <string>

#include "support/run_game.h"
#include "support/scratch_folder.h"
#include "support/x_server.h"

namespace {

using zelvo::platform::SdlPads;

TEST(SdlPadValues, ButtonsAxesAndTriggersBecomeXInputs)
{
    EXPECT_EQ(SdlPads::XInputButton(SDL_CONTROLLER_BUTTON_A), XINPUT_GAMEPAD_A);
    EXPECT_EQ(SdlPads::XInputButton(SDL_CONTROLLER_BUTTON_START), XINPUT_GAMEPAD_START);
    EXPECT_EQ(SdlPads::XInputButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT), XINPUT_GAMEPAD_DPAD_LEFT);
    EXPECT_EQ(SdlPads::XInputButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), XINPUT_GAMEPAD_LEFT_SHOULDER);
    EXPECT_EQ(SdlPads::XInputButton(SDL_CONTROLLER_BUTTON_GUIDE), 0);
    const struct {
        int sdl, xinput;
    } ys[] = {{0, 0}, {-32768, 32767}, {32767, -32767}, {100, -100}, {-1, 1}};
    for (const auto& y : ys) EXPECT_EQ(SdlPads::TurnedOver(y.sdl), y.xinput) << y.sdl;
    const struct {
        int sdl, xinput;
    } triggers[] = {{0, 0}, {32767, 255}, {16384, 128}, {64, 0}, {65, 1}, {-5, 0}};
    for (const auto& t : triggers) EXPECT_EQ(SdlPads::Trigger(t.sdl), t.xinput) << t.sdl;
}

// What both runs must see.
const char* const PADS =
    "10 pad 0 connect \"Virtual pad\"\n"
    "12 pad 0 down A\n"
    "14 pad 0 up A\n"
    "15 pad 0 down RIGHT\n"
    "16 pad 0 axis LX 20000\n"
    "17 pad 0 axis LY -20000\n" // SDL has no -32768 downward: its 32767 is XInput's -32767

    "18 pad 0 axis RT 255\n"
    "19 pad 0 up RIGHT\n"
    "20 pad 1 connect \"Second\"\n"
    "22 pad 1 down Y\n"
    "24 pad 1 down B\n24 pad 1 up B\n24 pad 1 down B\n24 pad 1 up B\n" // two presses within a frame
    "30 pad 1 disconnect\n"
    "40 pad 0 disconnect\n";

// What the test game prints for PADS: the two quick presses of B are B down for one frame.
std::string Seen(const std::string& pads)
{
    std::string seen = pads;
    const std::string quick = "24 pad 1 down B\n24 pad 1 up B\n24 pad 1 down B\n24 pad 1 up B\n";
    seen.replace(seen.find(quick), quick.size(), "24 pad 1 down B\n25 pad 1 up B\n");
    return seen;
}

std::string PadLines(const std::string& out)
{
    std::string lines;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        if (line.find(" pad ") != std::string::npos && line[0] != '#') lines += line + "\n";
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

TEST(SdlPadsInXServer, VirtualControllersAreSeenAsTheirReplayOnTheHeadlessDevice)
{
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    ScratchFolder folder;
    std::ofstream(folder.path() + "/pads.rec") << PADS << "50 close\n";
    const GameRun replayed = RunGame("seen_input_scenarios", {"ZELVO_REPLAY=" + folder.path() + "/pads.rec", "SEEN_PAD_HITS=1"});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(PadLines(replayed.out), Seen(PADS));
    EXPECT_NE(replayed.out.find("# 24 pad 1 hit B 2\n"), std::string::npos) << replayed.out;

    XServer server;
    ASSERT_TRUE(server.Start());
    const GameRun sdl = RunGame("seen_input_scenarios",
                                {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "SEEN_VIRTUAL_PADS=" + folder.path() + "/pads.rec",
                                 "SEEN_RUMBLE=21:65535:1000:100", "SEEN_PAD_HITS=1", "ZELVO_FRAMES=50",
                                 "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp"});
    ASSERT_EQ(sdl.exitCode, 0) << sdl.err;
    EXPECT_EQ(PadLines(sdl.out), Seen(PADS)) << sdl.out;
    // Every button event between two frames is counted.
    EXPECT_NE(sdl.out.find("# 24 pad 1 hit B 2\n"), std::string::npos) << sdl.out;
    // The rumble reached SDL's controller.
    EXPECT_NE(sdl.out.find("# 21 rumble 1\n"), std::string::npos) << sdl.out;
    EXPECT_NE(sdl.out.find(" motors 65535 1000\n"), std::string::npos) << sdl.out;
}

} // namespace
