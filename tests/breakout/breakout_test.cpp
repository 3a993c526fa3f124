// Breakout end to end: its assets made again byte for byte, a recorded game replayed headless
// to its known score and its last picture, the high score kept in breakout.hi, the same replay
// through the SDL device in a real X server, and the game itself run unattended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/circles_picture.h"
#include "support/run_game.h"
#include "support/x_server.h"

namespace {

const char* const ASSETS[] = {"breakout.png", "music.ogg", "bounce.wav", "brick.wav", "lose.wav", "over.wav"};
const char* const LSAN = "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp";
// What the recorded game (tests/breakout/play.rec) comes to.
const char* const REPLAY_END = "frames 2429 state over score 1390 high 1390 lives 0\n";

// A fresh folder with the game's pictures and sounds and the recording, as the program's folder.
// Where the game keeps its high score: SavePath("Breakout") under the run's XDG_DATA_HOME.
const std::string HIGH_SCORE = "/data/Breakout/breakout.hi";

std::string GameFolder()
{
    const std::string folder = MakeTempFolder();
    std::string copy = "cp " ZELVO_SOURCE_DIR "/tests/breakout/play.rec";
    for (const char* asset : ASSETS) copy += std::string(" " ZELVO_SOURCE_DIR "/demo/breakout/") + asset;
    EXPECT_EQ(system((copy + " " + folder).c_str()), 0);
    return folder;
}

std::string Shown(const std::string& text)
{
    return "zelvo: the last frame showed \"" + text + "\"";
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// Whether a picture is the committed reference, pixel for pixel (in the display's 5-6-5).
void ExpectReference(const CirclesPicture& picture, const std::string& where)
{
    CirclesPicture reference;
    ASSERT_TRUE(ReadPng(ZELVO_SOURCE_DIR "/tests/breakout/last_frame.png", &reference));
    ASSERT_EQ(picture.width, reference.width) << where;
    ASSERT_EQ(picture.height, reference.height) << where;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        if (picture.pixels[i] != reference.pixels[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << where << ": first at (" << first % picture.width << ", " << first / picture.width << ")";
}

TEST(BreakoutAssets, MakerMakesTheCommittedFilesByteForByte)
{
    const std::string folder = MakeTempFolder();
    ASSERT_EQ(system((BinPath("make_breakout_assets") + " " + folder).c_str()), 0);
    for (const char* asset : ASSETS) {
        bool made = false, committed = false;
        const std::string madeBytes = ReadFile(folder + "/" + asset, &made);
        const std::string committedBytes = ReadFile(std::string(ZELVO_SOURCE_DIR "/demo/breakout/") + asset, &committed);
        ASSERT_TRUE(made && committed) << asset;
        EXPECT_TRUE(madeBytes == committedBytes) << asset << ": " << madeBytes.size() << " bytes made, "
                                                 << committedBytes.size() << " committed";
    }
}

TEST(BreakoutReplay, RecordedGameComesToItsScoreSavesItAndEndsOnTheReferencePicture)
{
    const std::string folder = GameFolder();
    const GameRun run = RunGame("breakout_replay", {"ZELVO_REPLAY=play.rec", "ZELVO_SCREENSHOT=" + folder + "/last.png"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind(REPLAY_END, 0), 0u) << run.out;
    for (const char* text : {"SCORE 1390", "HIGH 1390", "GAME OVER", "New high score: 1390"})
        EXPECT_NE(run.out.find(Shown(text)), std::string::npos) << text << "\n" << run.out;
    // The high score, big-endian after its mark.
    EXPECT_EQ(ReadFile(folder + HIGH_SCORE), std::string("ZBHI\0\0\x05\x6e", 8));
    bool inGameFolder = true;
    ReadFile(folder + "/breakout.hi", &inGameFolder);
    EXPECT_FALSE(inGameFolder) << "the high score belongs in the user's folder for the game";
    CirclesPicture last;
    ASSERT_TRUE(ReadPng(folder + "/last.png", &last));
    ExpectReference(last, folder + "/last.png");
}

TEST(BreakoutReplay, SavedHighScoreIsShownAndOnlyABetterScoreReplacesIt)
{
    struct Case {
        std::string saved;       // breakout.hi before the game; empty for none
        std::string shownHigh;   // the HIGH text at the end
        std::string result;      // the game-over line
        std::string after;       // breakout.hi after
    };
    const std::string ours("ZBHI\0\0\x05\x6e", 8);
    const std::vector<Case> cases = {
        {std::string("ZBHI\0\x01\x86\x9f", 8), "HIGH 99999", "Score: 1390", std::string("ZBHI\0\x01\x86\x9f", 8)},
        {std::string("ZBHI\0\0\0\x64", 8), "HIGH 1390", "New high score: 1390", ours},
        {std::string("XXXX\0\x01\x86\x9f", 8), "HIGH 1390", "New high score: 1390", ours}, // not ours: ignored
        {std::string("ZB", 2), "HIGH 1390", "New high score: 1390", ours},                // cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownHigh + " / " + c.result);
        const std::string folder = GameFolder();
        ASSERT_EQ(system(("mkdir -p " + folder + "/data/Breakout").c_str()), 0);
        WriteBytes(folder + HIGH_SCORE, c.saved);
        const GameRun run = RunGame("breakout_replay", {"ZELVO_REPLAY=play.rec"}, folder);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(Shown(c.shownHigh)), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(Shown(c.result)), std::string::npos) << run.out;
        EXPECT_EQ(ReadFile(folder + HIGH_SCORE), c.after);
    }
}

// A high score that cannot be written is said so, and the game goes on to its end; the old
// score, where there is one, stays in its file.
TEST(BreakoutReplay, AHighScoreThatCannotBeSavedIsReportedAndTheGameGoesOn)
{
    struct Case {
        const char* what;
        const char* make;   // a shell command run in the game's folder
        const char* reason; // the system's words in debug.txt
    };
    const Case cases[] = {
        {"breakout.hi is a folder", "mkdir breakout.hi", "Is a directory"},
        {"breakout.hi is a link loop", "ln -s loop breakout.hi && ln -s breakout.hi loop", "Too many levels of symbolic links"},
        // A link to the full device: the score fits a buffer, so the failure shows only at Close.
        {"a full disk", "ln -s /dev/full breakout.hi", "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = GameFolder();
        ASSERT_EQ(system(("mkdir -p " + folder + "/data/Breakout && cd " + folder + "/data/Breakout && " + c.make).c_str()), 0);
        const GameRun run = RunGame("breakout_replay", {"ZELVO_REPLAY=play.rec"}, folder);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out.rfind(REPLAY_END, 0), 0u) << run.out;
        EXPECT_EQ(run.err, "breakout: the high score could not be saved in " + folder + HIGH_SCORE + "\n");
        EXPECT_NE(run.debugLog.find(std::string("breakout.hi: ")), std::string::npos) << run.debugLog;
        EXPECT_NE(run.debugLog.find(c.reason), std::string::npos) << run.debugLog;
    }
}

// Where the user's folder for the game cannot be made, the score is kept in the current folder.
TEST(BreakoutReplay, WithoutAFolderOfItsOwnTheHighScoreIsKeptInTheCurrentFolder)
{
    const std::string folder = GameFolder();
    ASSERT_EQ(system(("touch " + folder + "/data").c_str()), 0); // XDG_DATA_HOME is a file
    const GameRun run = RunGame("breakout_replay", {"ZELVO_REPLAY=play.rec"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(folder + "/breakout.hi"), std::string("ZBHI\0\0\x05\x6e", 8));
    EXPECT_NE(run.debugLog.find("RerEV::SavePath: the folder cannot be made: " + folder + "/data/Breakout/"), std::string::npos)
        << run.debugLog;
}

// On a desktop of 24 bits the start fails for its depth; the sounds initialize goes on to play
// raise nothing that could hide it, in the box or in debug.txt.
TEST(BreakoutGame, AFailedStartShowsItsOwnCauseNotALaterOne)
{
    const std::string folder = GameFolder();
    const GameRun run = RunGame("breakout", {"ZELVO_FRAMES=60", "ZELVO_DESKTOP=1024x768x24"}, folder);
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.err.find("zelvo: message box"), run.err.rfind("zelvo: message box")) << "more than one box:\n" << run.err;
    EXPECT_NE(run.err.find("BPP_FAILED"), std::string::npos) << run.err;
    EXPECT_NE(run.debugLog.find("Zelvo Error: BPP_FAILED"), std::string::npos) << run.debugLog;
    EXPECT_EQ(run.debugLog.find("SOUND"), std::string::npos) << run.debugLog;
}

// The mixer's output of a replay, pulled 1/60 s after each frame: left and right samples.
std::vector<int16_t> ReplayAudio(const std::string& script, int frames)
{
    const std::string folder = GameFolder();
    WriteBytes(folder + "/script.rec", script);
    const GameRun run = RunGame("breakout_replay", {"ZELVO_REPLAY=script.rec", "BREAKOUT_AUDIO=" + folder + "/audio.raw"}, folder);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string bytes = ReadFile(folder + "/audio.raw");
    EXPECT_EQ(bytes.size(), static_cast<size_t>(frames) * 735 * 4);
    std::vector<int16_t> samples(bytes.size() / 2);
    memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST(BreakoutSound, TitleMusicLoopsInTheMiddle)
{
    // Five seconds on the title screen: nothing but the four-second tune (44096 samples at
    // 11025 Hz, 176384 frames at the mixer's 44100 Hz), which starts over where it ended.
    const std::vector<int16_t> audio = ReplayAudio("300 close\n", 300);
    const size_t loop = 176384 * 2;
    ASSERT_GT(audio.size(), loop + 44100);
    int loud = 0;
    size_t differing = 0, offCentre = 0;
    for (size_t i = 0; i + 1 < audio.size(); i += 2) {
        loud += audio[i] > 2000 || audio[i] < -2000;
        offCentre += audio[i] != audio[i + 1];
        if (i + loop < audio.size()) differing += audio[i] != audio[i + loop] || audio[i + 1] != audio[i + 1 + loop];
    }
    EXPECT_GT(loud, 22050); // a tenth of the time
    EXPECT_EQ(offCentre, 0u);
    EXPECT_EQ(differing, 0u);
}

TEST(BreakoutSound, EffectsArePannedToWhereTheBallIs)
{
    // The recorded game's sound: in some moments the left side is much the louder, in others
    // the right (a bounce or a brick near a wall), while the tune is in the middle.
    std::string script = ReadFile(ZELVO_SOURCE_DIR "/tests/breakout/play.rec");
    const std::vector<int16_t> audio = ReplayAudio(script, 2429);
    int leftMoments = 0, rightMoments = 0;
    for (size_t start = 0; start + 2 * 735 <= audio.size(); start += 2 * 735) {
        double left = 0, right = 0;
        for (size_t i = start; i < start + 2 * 735; i += 2) {
            left += std::abs(audio[i]);
            right += std::abs(audio[i + 1]);
        }
        leftMoments += left > 2 * right && left > 735 * 500;
        rightMoments += right > 2 * left && right > 735 * 500;
    }
    EXPECT_GT(leftMoments, 5);
    EXPECT_GT(rightMoments, 5);
}

TEST(BreakoutSdl, RecordedGameInARealXServerShowsTheReferencePicture)
{
    if (!Installed("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    if (!Installed("/usr/bin/import")) GTEST_SKIP() << "ImageMagick is not installed (scripts/install-deps installs it)";
    XServer server;
    ASSERT_TRUE(server.Start());
    // The pointer away from where the window opens: no motion of the real mouse moves the paddle.
    if (Installed("/usr/bin/xdotool")) {
        EXPECT_EQ(system(("DISPLAY=" + server.display() + " xdotool mousemove 1023 767").c_str()), 0);
    }
    const std::string folder = GameFolder();
    const GameRun run = RunGame("breakout_replay",
                                {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "ZELVO_REPLAY=play.rec",
                                 "BREAKOUT_IMPORT=" + folder + "/screen.rgb", "ZELVO_SCREENSHOT=" + folder + "/last.png", LSAN},
                                folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.rfind(REPLAY_END, 0), 0u) << run.out;
    ASSERT_NE(run.out.find("import 0\n"), std::string::npos) << run.out;
    CirclesPicture onScreen, last;
    ASSERT_TRUE(ReadRgb(ReadFile(folder + "/screen.rgb"), 640, 480, &onScreen));
    ASSERT_TRUE(ReadPng(folder + "/last.png", &last));
    ExpectReference(onScreen, folder + "/screen.rgb (the X screen)");
    ExpectReference(last, folder + "/last.png");
}

// A pad plays the game: A starts it and launches the ball, the pad's right moves the paddle (as
// far as the frames it is held), the stick past its dead zone moves it back, Start pauses.
TEST(BreakoutGame, APadStartsMovesLaunchesAndPauses)
{
    const std::string folder = GameFolder();
    WriteBytes(folder + "/pad.rec", "0 pad 0 connect \"Pad\"\n"
                                    "30 pad 0 down A\n32 pad 0 up A\n"          // start
                                    "40 pad 0 down RIGHT\n70 pad 0 up RIGHT\n"  // half a second right
                                    "80 pad 0 axis LX 7000\n"                   // inside the dead zone
                                    "90 pad 0 axis LX -32768\n100 pad 0 axis LX 0\n" // a sixth of a second left
                                    "110 pad 0 down START\n112 pad 0 up START\n" // pause
                                    "130 close\n");
    const GameRun run = RunGame("breakout_replay", {"ZELVO_REPLAY=pad.rec"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.rfind("frames 130 state paused score 0 high 0 lives 3\n", 0), 0u) << run.out;
    const GameRun still = RunGame("breakout_replay", {"ZELVO_REPLAY=pad.rec", "BREAKOUT_STOP=35"}, folder);
    const GameRun moved = RunGame("breakout_replay", {"ZELVO_REPLAY=pad.rec", "BREAKOUT_STOP=85"}, folder);
    int start = -1, right = -1, back = -1;
    ASSERT_EQ(sscanf(still.out.substr(still.out.find("paddle ")).c_str(), "paddle %d", &start), 1) << still.out;
    ASSERT_EQ(sscanf(moved.out.substr(moved.out.find("paddle ")).c_str(), "paddle %d", &right), 1) << moved.out;
    ASSERT_EQ(sscanf(run.out.substr(run.out.find("paddle ")).c_str(), "paddle %d", &back), 1) << run.out;
    EXPECT_GT(right, start + 100) << "half a second to the right";
    EXPECT_LT(back, right - 20) << "the stick pushed it back";
    EXPECT_GT(back, start) << "for less time than it went right";
}

TEST(BreakoutGame, RunsUnattendedOnItsTitleScreen)
{
    const std::string folder = GameFolder();
    const GameRun run = RunGame("breakout", {"ZELVO_FRAMES=60"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(Shown("BREAKOUT")), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(Shown("Click or press Enter to play") + " at ("), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(Shown("HIGH 0")), std::string::npos) << run.out;
    EXPECT_FALSE(ReadFile(folder + "/breakout.hi").size()) << "no game, no high score file";
}

} // namespace
