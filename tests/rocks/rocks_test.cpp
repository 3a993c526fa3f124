// Rocks end to end: its assets made again byte for byte, a recorded game replayed headless to
// its known end and its last picture (sprites from regions of one sheet, mirrored; fading
// blasts; shapes; text in the game's own face), the high score kept in its SavePath folder, the
// same replay through the SDL device in a real X server, the switch to full screen and back,
// and the game itself started from another folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/circles_picture.h"
#include "support/run_game.h"
#include "support/x_server.h"

namespace {

const char* const ASSETS[] = {"rocks.png", "shot.wav", "boom.wav", "lose.wav"};
const char* const LSAN = "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp";
const char* const RECORDING = "ZELVO_REPLAY=" ZELVO_SOURCE_DIR "/tests/rocks/play.rec";
// What the recorded game (tests/rocks/play.rec) comes to.
const char* const REPLAY_END = "frames 2860 state over score 1650 high 1650 lives 0 wave 2 rocks 7\n";
const std::string HIGH_SCORE = "/data/Rocks/rocks.hi"; // under the run's XDG_DATA_HOME

std::string Shown(const std::string& text)
{
    return "zelvo: the last frame showed \"" + text + "\"";
}

void ExpectReference(const std::string& path, bool rgb = false)
{
    CirclesPicture picture, reference;
    if (rgb) ASSERT_TRUE(ReadRgb(ReadFile(path), 640, 480, &picture)) << path;
    else ASSERT_TRUE(ReadPng(path, &picture)) << path;
    ASSERT_TRUE(ReadPng(ZELVO_SOURCE_DIR "/tests/rocks/last_frame.png", &reference));
    ASSERT_EQ(picture.width, reference.width) << path;
    ASSERT_EQ(picture.height, reference.height) << path;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        if (picture.pixels[i] != reference.pixels[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << path << ": first at (" << first % picture.width << ", " << first / picture.width << ")";
}

// A pad plays the game: Start starts it, the stick turns the ship, the trigger thrusts, A fires.
TEST(RocksGame, APadStartsTurnsThrustsAndFires)
{
    const std::string folder = MakeTempFolder();
    std::ofstream(folder + "/pad.rec") << ("0 pad 0 connect \"Pad\"\n"
                                    "20 pad 0 down START\n22 pad 0 up START\n"
                                    "40 pad 0 axis LX 30000\n60 pad 0 axis LX 0\n"
                                    "70 pad 0 axis RT 200\n90 pad 0 axis RT 0\n"
                                    "100 pad 0 down A\n101 pad 0 up A\n"
                                    "104 close\n");
    const GameRun run = RunGame("rocks_replay", {std::string("ZELVO_REPLAY=") + folder + "/pad.rec"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("frames 104 state play"), std::string::npos) << run.out;
    int heading = 0, shots = 0, moving = 0;
    ASSERT_EQ(sscanf(run.out.substr(run.out.find("heading ")).c_str(), "heading %d shots %d moving %d", &heading, &shots, &moving), 3)
        << run.out;
    EXPECT_NE(heading, 0) << "turned";
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(moving, 1) << "thrust";
}

TEST(RocksAssets, MakerMakesTheCommittedFilesByteForByte)
{
    const std::string folder = MakeTempFolder();
    ASSERT_EQ(system((BinPath("make_rocks_assets") + " " + folder).c_str()), 0);
    for (const char* asset : ASSETS) {
        bool made = false, committed = false;
        const std::string madeBytes = ReadFile(folder + "/" + asset, &made);
        const std::string committedBytes = ReadFile(std::string(ZELVO_SOURCE_DIR "/demo/rocks/") + asset, &committed);
        ASSERT_TRUE(made && committed) << asset;
        EXPECT_TRUE(madeBytes == committedBytes) << asset;
    }
}

TEST(RocksReplay, RecordedGameComesToItsScoreSavesItAndEndsOnTheReferencePicture)
{
    // Run from a folder of its own: the program finds its files beside itself.
    const std::string folder = MakeTempFolder();
    const GameRun run = RunGame("rocks_replay", {RECORDING, "ZELVO_SCREENSHOT=" + folder + "/last.png"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind(REPLAY_END, 0), 0u) << run.out;
    for (const char* text : {"SCORE 1650", "HIGH 1650", "GAME OVER", "New high score: 1650"})
        EXPECT_NE(run.out.find(Shown(text)), std::string::npos) << text << "\n" << run.out;
    EXPECT_EQ(ReadFile(folder + HIGH_SCORE), "1650\n");
    EXPECT_EQ(run.debugLog.find("SetTextFont"), std::string::npos) << "the game's face was taken:\n" << run.debugLog;
    ExpectReference(folder + "/last.png");

    // Again, with that score saved: shown from the start, kept, and no new high score.
    const GameRun again = RunGame("rocks_replay", {RECORDING}, folder);
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_NE(again.out.find(Shown("Score: 1650")), std::string::npos) << again.out;
    EXPECT_EQ(ReadFile(folder + HIGH_SCORE), "1650\n");
}

TEST(RocksReplay, FKeySwitchesToFullScreenAndBackWhileTheGameGoesOn)
{
    const std::string folder = MakeTempFolder();
    const std::string script = "20 key down 0x0D\n20 key up 0x0D\n60 key down 0x46\n60 key up 0x46\n100 key down 0x20\n"
                               "130 key down 0x46\n130 key up 0x46\n160 close\n";
    FILE* file = fopen((folder + "/full.rec").c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs(script.c_str(), file);
    fclose(file);
    const GameRun run = RunGame("rocks_replay", {"ZELVO_REPLAY=full.rec", "ZELVO_TEST_FULL=1"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("frame 61 full 1 screen 640x480\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("frame 131 full 0 screen 1024x768\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" state play "), std::string::npos) << run.out;
    EXPECT_EQ(run.debugLog.find("SetFullScreen"), std::string::npos) << run.debugLog;
}

TEST(RocksSdl, RecordedGameInARealXServerShowsTheReferencePicture)
{
    if (!Installed("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    if (!Installed("/usr/bin/import")) GTEST_SKIP() << "ImageMagick is not installed (scripts/install-deps installs it)";
    XServer server;
    ASSERT_TRUE(server.Start());
    const std::string folder = MakeTempFolder();
    const GameRun run = RunGame("rocks_replay",
                                {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), RECORDING,
                                 "ROCKS_IMPORT=" + folder + "/screen.rgb", "ZELVO_SCREENSHOT=" + folder + "/last.png", LSAN},
                                folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.rfind(REPLAY_END, 0), 0u) << run.out;
    ASSERT_NE(run.out.find("import 0\n"), std::string::npos) << run.out;
    ExpectReference(folder + "/screen.rgb", true);
    ExpectReference(folder + "/last.png");
}

TEST(RocksGame, RunsUnattendedOnItsTitleScreenFromAnyFolder)
{
    const GameRun run = RunGame("rocks", {"ZELVO_FRAMES=60"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* text : {"ROCKS", "Press Enter to play", "HIGH 0"})
        EXPECT_NE(run.out.find(Shown(text)), std::string::npos) << text << "\n" << run.out;
    bool saved = true;
    ReadFile(run.folder + HIGH_SCORE, &saved);
    EXPECT_FALSE(saved) << "no game, no high score file";
}

} // namespace
