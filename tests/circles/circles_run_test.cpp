// The circles benchmark end to end: the program itself run unattended (headless, with and
// without its sprite), its parts driven call by call in a started engine, its sprite maker, and
// a run through the SDL device in a private X server.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/circles_picture.h"
#include "support/run_game.h"
#include "support/x_server.h"

namespace {

// The whole error output expected from a run without its sprite. The `\\n` pairs are a backslash
// and an n, because the report shows the box's line breaks escaped; only the final `\n` is a real
// line end.
const char* const NOT_FOUND =
    "zelvo: message box \"Zelvo Error\": .TIF File Not Found: circle.tif\\n\\nMake sure paths and names of TIF images "
    "are correct. If you started the game outside of Visual C++, make sure the executable is in the correct location "
    "to find images.\n";
// An environment entry for the run under SDL, pointing the leak checker at a suppressions file.
// ZELVO_SOURCE_DIR has to expand to a string literal, since it is joined to its neighbours at
// compile time.
const char* const LSAN = "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp";

// A fresh folder holding the program's sprite, as the program's own folder does.
std::string FolderWithSprite()
{
    const std::string folder = MakeTempFolder();
    const std::string copy = "cp " ZELVO_SOURCE_DIR "/demo/circles/circle.tif " + folder + "/circle.tif";
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot stand
    // in a function that returns one. A failed copy fails the test, yet the folder is still handed
    // back.
    EXPECT_EQ(system(copy.c_str()), 0);
    return folder;
}

// Whether text holds before + "Elapsed Time: N.NNN secs" + after (N one or more digits).
bool HoldsElapsed(const std::string& text, const std::string& before, const std::string& after)
{
    const std::string head = before + "Elapsed Time: ";
    // Tries every place the head occurs, so one that is not followed by a well-formed time does
    // not hide a later one that is.
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        size_t i = at + head.size(), digits = 0;
        while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
        // At least one digit must precede the point, and the point and three decimals must lie
        // within the text before they are read. For "0.081", i stops at the point and i + 1 to i +
        // 3 are 0, 8 and 1.
        if (digits == 0 || i + 4 > text.size() || text[i] != '.') continue;
        if (!isdigit(static_cast<unsigned char>(text[i + 1])) || !isdigit(static_cast<unsigned char>(text[i + 2])) ||
            !isdigit(static_cast<unsigned char>(text[i + 3])))
            continue;
        const std::string tail = " secs" + after;
        // The tail must start right after the third decimal, so "0.0812 secs" does not match: a 2
        // stands where the space should be.
        if (text.compare(i + 4, tail.size(), tail) == 0) return true;
    }
    return false;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // Steps on by one character, not by the length of part, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The finished benchmark's two lines: exactly white, inside the boxes of a 16-pixel cell at
// (10, 10) and (10, 40), and no white anywhere else but in sprites.
void ExpectBothTexts(const CirclesPicture& picture)
{
    // Row 35 lies between the two text cells, which cover rows 10 to 25 and 40 to 55, so each line
    // is measured by itself.
    const WhiteBox frame = WhiteIn(picture, 0, 35), elapsed = WhiteIn(picture, 35, 70);
    EXPECT_GT(frame.count, 40);
    EXPECT_GE(frame.left, 10);
    EXPECT_GE(frame.top, 10);
    EXPECT_LT(frame.bottom, 26);
    EXPECT_LT(frame.right, 10 + 120); // "Frame: 601"
    EXPECT_GT(elapsed.count, 80);
    EXPECT_GE(elapsed.left, 10);
    EXPECT_GE(elapsed.top, 40);
    EXPECT_LT(elapsed.bottom, 56);
    EXPECT_GT(elapsed.right, frame.right); // the longer line
    EXPECT_LT(elapsed.right, 10 + 260);    // "Elapsed Time: 0.081 secs"
    EXPECT_EQ(WhiteIn(picture, 70, picture.height).count, 0);
}

TEST(CirclesSprite, IsABallInColourWithTransparentCorners)
{
    const Sprite sprite = CircleSprite();
    ASSERT_EQ(sprite.width, 32);
    ASSERT_EQ(sprite.height, 32);
    int white = 0, transparent = 0;
    for (uint16_t p : sprite.pixels) {
        // A comparison adds 0 or 1, so both counters are filled in one pass.
        white += p == 0xFFFF;
        transparent += p == 0;
    }
    EXPECT_LE(white, 1); // the highlight
    EXPECT_EQ(sprite.pixels[0], 0); // corners are transparent
    EXPECT_EQ(sprite.pixels[31], 0);
    // 32 * 31 is 992, the first pixel of the last row.
    EXPECT_EQ(sprite.pixels[32 * 31], 0);
    // A disc 32 pixels across covers about 804 of the 1024 pixels and leaves some 220 transparent.
    // The bounds of 100 and 400 allow for its exact outline while refusing a full square or a
    // small dot.
    EXPECT_GT(transparent, 100);
    EXPECT_LT(transparent, 400);
}

TEST(CirclesRun, HeadlessRunEndsByItselfShowingSpritesAndBothLinesAndNamesThem)
{
    const std::string folder = FolderWithSprite();
    // 700 frames reach past call 601, where the texts become final, so the last frame shows the
    // finished state and not a running count.
    const GameRun run = RunGame("circles", {"ZELVO_FRAMES=700", "ZELVO_SCREENSHOT=" + folder + "/shot.png"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("zelvo: the last frame showed \"Frame: 601\" at (10, 10)\n"), std::string::npos) << run.out;
    EXPECT_TRUE(HoldsElapsed(run.out, "zelvo: the last frame showed \"", "\" at (10, 40)\n")) << run.out;
    EXPECT_NE(run.out.find("zelvo: the last picture is in " + folder + "/shot.png\n"), std::string::npos) << run.out;

    CirclesPicture picture;
    // Fatal on failure, since the checks below would otherwise look at a picture that was never
    // filled.
    ASSERT_TRUE(ReadPng(folder + "/shot.png", &picture));
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 500);
    // More than 200000 of the 400000 pixels must be black background.
    EXPECT_GT(BlackPixels(picture), 800 * 500 / 2);
    // Sprites lie wherever they drifted; those alone show exactly, black corners and all.
    EXPECT_GE(WholeSprites(picture, CircleSprite()), 3);
    ExpectBothTexts(picture);
}

TEST(CirclesRun, MissingSpriteIsReportedAndTheBenchmarkRunsOnWithTextsOnly)
{
    const std::string folder = MakeTempFolder();
    // The folder is the one the program finds its sprite in, and here it is empty.
    const GameRun run = RunGame("circles", {"ZELVO_FRAMES=700", "ZELVO_SCREENSHOT=" + folder + "/shot.png"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, NOT_FOUND); // that one message box and no other report
    EXPECT_NE(run.out.find("zelvo: the last frame showed \"Frame: 601\" at (10, 10)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("zelvo: the last frame showed \"Elapsed Time: "), std::string::npos) << run.out;
    EXPECT_NE(run.debugLog.find("File::Open: File does not exist for read."), std::string::npos) << run.debugLog;

    CirclesPicture picture;
    ASSERT_TRUE(ReadPng(folder + "/shot.png", &picture));
    // The texts are white on black, so any colour would have to come from a sprite.
    EXPECT_EQ(ColouredPixels(picture), 0);
    ExpectBothTexts(picture);
}

TEST(CirclesRun, FailedStartIsReportedAndNoFrameRuns)
{
    const std::string folder = FolderWithSprite();
    const GameRun run = RunGame("circles_scenarios", {"ZELVO_FAULTS=DirectDrawCreate#1=DDERR_NODIRECTDRAWHW"}, folder);
    // An exit status keeps only the low eight bits, so a program that ends with -1 is seen as 255.
    EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
    EXPECT_NE(run.out.find("started 100 circles, sprite 32x32\n"), std::string::npos) << run.out; // initialize ran on
    // The scenario program prints a "call N:" line for a frame, so the lack of the first shows
    // that none ran.
    EXPECT_EQ(run.out.find("call 1:"), std::string::npos) << run.out;
    EXPECT_EQ(Occurrences(run.err, "zelvo: message box"), 1) << run.err;
}

// Each call's texts, by call number, from circles_scenarios.
std::map<int, std::string> TextsByCall(const std::string& out)
{
    std::map<int, std::string> texts;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        int call = 0, consumed = 0;
        // %n stores the characters read so far and does not add to sscanf's result, so 1 means the
        // number was read. consumed stays 0 when the colon is missing, which is why it is checked
        // as well. "call 7: Frame: 6" gives 8, and the text kept is "Frame: 6".
        if (sscanf(line.c_str(), "call %d: %n", &call, &consumed) == 1 && consumed > 0) texts[call] = line.substr(consumed);
    }
    return texts;
}

TEST(CirclesFrames, CountTo599ThenShow601AndOneElapsedTimeAfterExactly600Moves)
{
    const std::string folder = FolderWithSprite();
    const GameRun run = RunGame("circles_scenarios", {}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("started 100 circles, sprite 32x32\n"), std::string::npos) << run.out;
    const std::map<int, std::string> texts = TextsByCall(run.out);
    // Fatal on failure, because at() below throws for a call that is not in the map.
    ASSERT_EQ(texts.size(), 700u) << run.out;
    // The number shown is one behind the call: call 1 shows 0 and call 600 shows 599. Call 601
    // then shows 601, so "Frame: 600" is not expected anywhere.
    for (int call = 1; call <= 600; ++call)
        EXPECT_EQ(texts.at(call), "Frame: " + std::to_string(call - 1) + " @10,10 FFFFFF") << "call " << call;
    const std::string finished = texts.at(601);
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(finished.rfind("Frame: 601 @10,10 FFFFFF | Elapsed Time: ", 0), 0u) << finished;
    EXPECT_TRUE(HoldsElapsed(finished, "Frame: 601 @10,10 FFFFFF | ", " @10,40 FFFFFF")) << finished;
    // HoldsElapsed accepts further text after its match. These last 19 characters make sure that
    // nothing follows the second line.
    EXPECT_EQ(finished.substr(finished.size() - 19), " secs @10,40 FFFFFF") << finished;
    // Equal to the last character, so the elapsed time is settled once at call 601 and not
    // measured again.
    for (int call = 602; call <= 700; ++call) EXPECT_EQ(texts.at(call), finished) << "call " << call;
    // 600 moves against 700 calls: the circles stand still once the benchmark has finished.
    EXPECT_NE(run.out.find("circles 100 moved 600..600 times\n"), std::string::npos) << run.out;
}

TEST(CirclesSprite, MakerMakesTheCommittedFileByteForByte)
{
    const std::string folder = MakeTempFolder();
    ASSERT_EQ(system((BinPath("make_circle_tif") + " " + folder + "/made.tif").c_str()), 0);
    bool made = false, committed = false;
    const std::string madeBytes = ReadFile(folder + "/made.tif", &made);
    const std::string committedBytes = ReadFile(ZELVO_SOURCE_DIR "/demo/circles/circle.tif", &committed);
    // Both reads must have succeeded first, or two failed reads might compare as equal.
    ASSERT_TRUE(made);
    ASSERT_TRUE(committed);
    EXPECT_EQ(madeBytes.size(), committedBytes.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print both files' bytes; the sizes
    // above give the readable hint.
    EXPECT_TRUE(madeBytes == committedBytes);
}

TEST(CirclesSdl, WindowInARealXServerShowsSpritesAndBothLines)
{
    // A machine without these tools skips the test instead of failing it.
    if (!Installed("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    if (!Installed("/usr/bin/import")) GTEST_SKIP() << "ImageMagick is not installed (scripts/install-deps installs it)";
    XServer server;
    ASSERT_TRUE(server.Start());
    const std::string folder = FolderWithSprite();
    const GameRun run = RunGame("circles_scenarios",
                                {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(), "ZELVO_TEST_IMPORT=" + folder + "/screen.rgb",
                                 "ZELVO_SCREENSHOT=" + folder + "/shot.png", LSAN},
                                folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // Fatal on failure, since screen.rgb is read below and is of use only if the import ended with
    // 0.
    ASSERT_NE(run.out.find("import 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("circles 100 moved 600..600 times\n"), std::string::npos) << run.out;

    // What the X server showed during call 650, and the picture saved as the run ended.
    CirclesPicture onScreen, shot;
    // Raw RGB data carries no dimensions, so the window's size has to be given here.
    ASSERT_TRUE(ReadRgb(ReadFile(folder + "/screen.rgb"), 800, 500, &onScreen));
    ASSERT_TRUE(ReadPng(folder + "/shot.png", &shot));
    for (const CirclesPicture* picture : {&onScreen, &shot}) {
        // Both pictures pass through the same checks, so a failure would not otherwise tell which
        // of them it concerns.
        SCOPED_TRACE(picture == &shot ? "screenshot" : "X screen");
        EXPECT_GT(BlackPixels(*picture), 800 * 500 / 2);
        EXPECT_GE(WholeSprites(*picture, CircleSprite()), 3);
        ExpectBothTexts(*picture);
    }
    // The circles stopped at call 601: the screen then and the end picture are the same.
    EXPECT_TRUE(onScreen.pixels == shot.pixels);
}

} // namespace
