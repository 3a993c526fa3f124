// Which device a game gets from ZELVO_DEVICE, and what it is told when that is not possible.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/x_server.h"

namespace {

const std::string SUPPRESSIONS =
    "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp";

// The device's line, or "" when the game wrote none about the device.
std::string DeviceLine(const std::string& err)
{
    for (size_t at = 0; at < err.size();) {
        const size_t end = err.find('\n', at);
        const std::string line = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.find(" device") != std::string::npos && line.rfind("zelvo: ", 0) == 0 &&
            line.find("audio") == std::string::npos)
            return line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return "";
}

TEST(DeviceChoice, WithoutADisplayEverySettingEndsHeadlessAndSaysWhy)
{
    struct Case {
        const char* setting;
        const char* line;
    };
    const Case cases[] = {
        {"", ""},
        {"headless", ""},
        {"sdl", "zelvo: the sdl device cannot run here; running headless"},
        {"bogus", "zelvo: ZELVO_DEVICE=bogus is not a device (sdl or headless); running headless"},
        {"web", "zelvo: ZELVO_DEVICE=web is not a device (sdl or headless); running headless"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const GameRun run = RunGame("hello", {std::string("ZELVO_DEVICE=") + c.setting, "DISPLAY=", "WAYLAND_DISPLAY=",
                                              "ZELVO_FRAMES=3", SUPPRESSIONS});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(DeviceLine(run.err), c.line) << run.err;
    }
}

// A name this build does not have falls back to the choice made without a setting, which
// with a display is the SDL device.
TEST(SdlDeviceChoice, AnUnknownNameGetsTheDefaultDevice)
{
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    XServer server;
    ASSERT_TRUE(server.Start());
    const GameRun run = RunGame("hello", {"ZELVO_DEVICE=bogus", "DISPLAY=" + server.display(), "ZELVO_FRAMES=3", SUPPRESSIONS});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(DeviceLine(run.err), "zelvo: ZELVO_DEVICE=bogus is not a device (sdl or headless); running sdl") << run.err;
}

} // namespace
