// The SDL device in a real X server: a game's frame must reach the window pixel for pixel.
// Starts its own Xvfb at depth 16 on a free display number; skipped where Xvfb is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/x_server.h"

namespace {

// The picture display_scenarios draws in frame `frame` (its "pattern" scenario).
uint16_t Pattern(int x, int y, int frame)
{
    return static_cast<uint16_t>((x * 37) ^ (y * 1129) ^ ((x >> 3) << 11) ^ (frame * 0x0841));
}

// Pixels of an 8-bit RGB file that differ from the pattern, compared in the 5-6-5 channels the
// X server at depth 16 holds.
int WrongPixels(const std::string& rgb, int width, int height, int frame)
{
    if (rgb.size() != static_cast<size_t>(width) * height * 3) return -1;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t p = Pattern(x, y, frame);
            const auto* px = reinterpret_cast<const uint8_t*>(rgb.data()) + (static_cast<size_t>(y) * width + x) * 3;
            if ((px[0] >> 3) != ((p >> 11) & 31) || (px[1] >> 2) != ((p >> 5) & 63) || (px[2] >> 3) != (p & 31)) ++wrong;
        }
    return wrong;
}

// Keeps a picture that did not match in the test's working folder, beside its output.
void KeepForInspection(const std::string& from, const std::string& name)
{
    char here[4096];
    const std::string to = std::string(getcwd(here, sizeof here) ? here : ".") + "/" + name;
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    ADD_FAILURE() << "picture kept as " << to;
}

TEST(SdlPresentation, WindowInARealXServerShowsExactlyTheBackBuffer)
{
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    if (!Installed("/usr/bin/import") || !Installed("/usr/bin/convert"))
        GTEST_SKIP() << "ImageMagick is not installed (scripts/install-deps installs it)";
    XServer server;
    ASSERT_TRUE(server.Start());

    const std::string folder = MakeTempFolder();
    const GameRun run = RunGame("display_scenarios",
                                {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "ZELVO_TEST_SCENARIO=pattern",
                                 "ZELVO_TEST_START=window:800x500", "ZELVO_FRAMES=8",
                                 "ZELVO_TEST_IMPORT=" + folder + "/screen.rgb", "ZELVO_SCREENSHOT=" + folder + "/shot.png",
                                 "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp"},
                                folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("import 0\n"), std::string::npos) << run.out;

    // What the X server shows at the client area's place, read back during frame 5.
    const int onScreen = WrongPixels(ReadFile(folder + "/screen.rgb"), 800, 500, 5);
    EXPECT_EQ(onScreen, 0);
    if (onScreen != 0) KeepForInspection(folder + "/screen.rgb", "zelvo_sdl_screen_800x500.rgb");

    // The screenshot taken as the window closed holds the last frame.
    ASSERT_EQ(system(("/usr/bin/convert " + folder + "/shot.png -depth 8 rgb:" + folder + "/shot.rgb").c_str()), 0);
    const int inShot = WrongPixels(ReadFile(folder + "/shot.rgb"), 800, 500, 8);
    EXPECT_EQ(inShot, 0);
    if (inShot != 0) KeepForInspection(folder + "/shot.png", "zelvo_sdl_shot.png");
}

TEST(Screenshot, HeadlessRunSavesTheLastPictureOfTheMainWindow)
{
    if (!Installed("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed (scripts/install-deps installs it)";
    const std::string folder = MakeTempFolder();
    // Ended by Quit: the window is still open at the process end, and the picture is saved then.
    const GameRun run = RunGame("display_scenarios", {"ZELVO_TEST_SCENARIO=pattern", "ZELVO_SCREENSHOT=shot.png"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(system(("/usr/bin/convert " + folder + "/shot.png -depth 8 rgb:" + folder + "/shot.rgb").c_str()), 0);
    const int wrong = WrongPixels(ReadFile(folder + "/shot.rgb"), 800, 500, 6);
    EXPECT_EQ(wrong, 0);
    if (wrong != 0) KeepForInspection(folder + "/shot.png", "zelvo_headless_shot.png");
}

} // namespace
