// TextWidth, TextHeight and SetTextSize against the pixels DrawText leaves, and SetTitle: each
// run as a whole game (window_text_scenarios).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/x_server.h"

namespace {

// The tests run the window_text_scenarios program through RunGame, pick its scenario with
// environment strings, and judge it by its exit code, its printed output and its debug log. Lines
// turns the output's "size" lines into Measured records in printed order; other output is matched
// as literal text. The checks therefore depend on the program's exact wording and, in the font
// tests, on the position of each record. The exit code and the number of records are asserted
// before records are used by index.
struct Measured {
    // 0 stands for the default font, which the tests expect to match size 16.
    int size = 0;
    std::string text;
    int width = 0, height = 0;
    // While this is false the four edges below stay 0 and mean nothing, so the tests check it
    // before comparing them.
    bool ink = false;
    // Inclusive pixel positions in the view, not relative to the text's origin at (20, 30).
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string joined, sum;
};

std::vector<Measured> Lines(const std::string& out)
{
    std::vector<Measured> all;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Other output, such as the "set", "font" and "utf8" lines, is skipped here and searched
        // for directly by the tests.
        if (line.rfind("size ", 0) != 0) continue;
        Measured m;
        // Taking the first and last quotes on the line lets the text itself hold spaces or quotes.
        const size_t open = line.find('"'), close = line.rfind('"');
        m.text = line.substr(open + 1, close - open - 1);
        // The parts before and after the text are read separately, so its words cannot be mistaken
        // for fields.
        std::istringstream head(line.substr(0, open)), tail(line.substr(close + 1));
        std::string word;
        head >> word >> m.size;
        std::string ink;
        // Labels are read into word and dropped, so fields are found by position, not by name.
        tail >> word >> m.width >> word >> m.height >> word;
        tail >> ink;
        // The field is either "none" or the left edge, with three more numbers following only in
        // the second case. Reading them regardless would swallow the fields after them.
        if (ink != "none") {
            m.ink = true;
            m.left = std::stoi(ink);
            tail >> m.top >> m.right >> m.bottom;
        }
        tail >> word >> m.joined >> word >> m.sum;
        all.push_back(m);
    }
    return all;
}

TEST(TextSize, WidthAndHeightAreWhereDrawTextPutsThePixelsAtEverySize)
{
    const GameRun run = RunGame("window_text_scenarios");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<Measured> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 30u) << run.out;
    // Grouped by text, then size, so that the second loop can compare one text across sizes.
    // Indexing a size that was not printed would create an empty record of width 0.
    std::map<std::string, std::map<int, Measured>> bySize;
    for (const Measured& m : lines) {
        SCOPED_TRACE(::testing::Message() << "size " << m.size << " \"" << m.text << "\"");
        bySize[m.text][m.size] = m;
        EXPECT_EQ(m.height, m.size ? m.size : 16) << "the cell asked for; the default font's is 16";
        // Drawn at (20, 30): every pixel lies in the box TextWidth x TextHeight gives, and the
        // ink reaches the box's right edge but for the last glyph's small right bearing.
        EXPECT_EQ(m.joined, "same") << "the rest drawn at x + TextWidth(first part) must meet the first part exactly";
        // An empty text has no pixels to locate, so the box checks below do not apply.
        if (m.text.empty()) {
            EXPECT_EQ(m.width, 0);
            EXPECT_FALSE(m.ink);
            continue;
        }
        ASSERT_TRUE(m.ink);
        EXPECT_GE(m.left, 20);
        // The side allowance grows with the cell: 3 pixels at height 16, 6 at height 40. At height
        // 16 the ink must start between x 20 and 23.
        EXPECT_LE(m.left, 20 + m.height / 8 + 1);
        EXPECT_LE(m.right, 20 + m.width - 1);
        // With width 50 at height 16, the last inked column must lie between 66 and 69.
        EXPECT_GE(m.right, 20 + m.width - 1 - (m.height / 8 + 1));
        EXPECT_GE(m.top, 30);
        EXPECT_LE(m.bottom, 30 + m.height - 1);
    }
    for (auto& [text, sizes] : bySize) {
        SCOPED_TRACE(text);
        EXPECT_EQ(sizes[16].sum, sizes[0].sum) << "16 pixels is the default font";
        // An empty text is 0 wide at each size, so the strict comparisons below would fail.
        if (text.empty()) continue;
        EXPECT_LT(sizes[10].width, sizes[16].width);
        EXPECT_LT(sizes[16].width, sizes[24].width);
        EXPECT_LT(sizes[24].width, sizes[40].width);
    }
    // Both refused calls report 0 and still show 40, the size in force before them.
    EXPECT_NE(run.out.find("set -1 -> 0 text size 40\nset 513 -> 0 text size 40\n"), std::string::npos)
        << "a size out of range keeps the font";
    EXPECT_NE(run.out.find("null width 0\n"), std::string::npos);
}

TEST(TextFont, AFontFileDrawsInItsFaceAFileThatCannotBeUsedKeepsTheFaceAndUtf8DrawsAsItsCodePoints)
{
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    const std::string notFont = ::testing::TempDir() + "not_a_font.ttf";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game starts. It can be opened but does not begin like a font, which separates a refusal for
    // content from one for a missing file.
    std::ofstream(notFont) << "RIFF....WAVEfmt ";
    // Font paths are separated by semicolons and tried in this order, which fixes the record
    // positions used below.
    const GameRun run = RunGame("window_text_scenarios",
                                {"ZELVO_TEST_SCENARIO=font", "ZELVO_TEST_FONTS=" + dejavu + "DejaVuSerif.ttf;missing.ttf;" + notFont +
                                                                 ";" + dejavu + "DejaVuSans-Bold.ttf"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<Measured> lines = Lines(run.out);
    // Record 0 is the starting face, 1 and 2 the serif face at two sizes, 3 to 6 the two refused
    // files, 7 the bold file and 9 the return to the default.
    ASSERT_EQ(lines.size(), 10u) << run.out;
    const Measured& standard = lines[0];
    const Measured &serif = lines[1], &serif24 = lines[2];
    for (const Measured& m : lines) {
        SCOPED_TRACE(::testing::Message() << "line " << (&m - &lines[0]) << ": " << m.sum);
        EXPECT_EQ(m.height, m.size ? m.size : 16);
        EXPECT_EQ(m.joined, "same");
        ASSERT_TRUE(m.ink);
        EXPECT_LE(m.right, 20 + m.width - 1);
        EXPECT_LE(m.bottom, 30 + m.height - 1);
    }
    EXPECT_NE(run.out.find("font " + dejavu + "DejaVuSerif.ttf -> 1\n"), std::string::npos) << run.out;
    EXPECT_NE(serif.sum, standard.sum) << "the serif face draws other pixels";
    EXPECT_NE(serif.width, standard.width);
    EXPECT_GT(serif24.width, serif.width);
    // The missing file and the file that is no font: 0, and the serif face kept at both sizes.
    EXPECT_NE(run.out.find("font missing.ttf -> 0\n"), std::string::npos);
    EXPECT_NE(run.out.find("font " + notFont + " -> 0\n"), std::string::npos);
    // Each refused file is followed by a pair of records, at 3 and 4 and at 5 and 6, in the same
    // two sizes as the serif pair.
    for (int i : {3, 5}) {
        EXPECT_EQ(lines[i].sum, serif.sum);
        EXPECT_EQ(lines[i + 1].sum, serif24.sum);
    }
    EXPECT_NE(run.debugLog.find("RerEV::SetTextFont: missing.ttf: cannot be opened - the face is kept."), std::string::npos) << run.debugLog;
    EXPECT_NE(run.debugLog.find("RerEV::SetTextFont: " + notFont + ": not a TrueType or OpenType font - the face is kept."),
              std::string::npos);
    // The default face's own file draws as the default face; "" goes back to it.
    EXPECT_EQ(lines[7].sum, standard.sum);
    EXPECT_NE(run.out.find("default -> 1\n"), std::string::npos);
    EXPECT_EQ(lines[9].sum, standard.sum);

    // The game makes the comparison itself and prints "same width" when it holds; this loop only
    // requires that line for each case, malformed sequences included.
    for (const char* name : {"latin1", "ascii", "beyond", "cut-at-end", "lone-continuation", "overlong", "surrogate",
                             "broken-then-letter", "past-unicode", "astral"}) {
        const std::string line = "utf8 " + std::string(name) + " same width ";
        EXPECT_NE(run.out.find(line), std::string::npos) << name << "\n" << run.out;
    }
}

TEST(TextFont, AFontTheSystemWillNotAddOrMakeKeepsTheFace)
{
    const std::string serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    // Each plan names one system call, so the two stages of taking on a font are tested
    // separately.
    for (const char* plan : {"AddFontResourceExA=0", "CreateFontA=0"}) {
        SCOPED_TRACE(plan);
        const GameRun run = RunGame("window_text_scenarios", {"ZELVO_TEST_SCENARIO=font", "ZELVO_TEST_FONTS=" + serif,
                                                             std::string("ZELVO_FAULTS=") + plan});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("font " + serif + " -> 0\n"), std::string::npos) << run.out;
        const std::vector<Measured> lines = Lines(run.out);
        // Only the records before and after the refused font are needed, so more are allowed, but
        // fewer would make the indexing below invalid.
        ASSERT_GE(lines.size(), 2u) << run.out;
        EXPECT_EQ(lines[1].sum, lines[0].sum) << "the default face kept";
        // rfind from position 0 tests for a prefix, choosing the reason the log must give for the
        // call named in the plan.
        const std::string why = std::string(plan).rfind("Add", 0) == 0 ? "the system would not add it"
                                                                       : "the system would not make its face";
        EXPECT_NE(run.debugLog.find("RerEV::SetTextFont: " + serif + ": " + why + " - the face is kept."), std::string::npos)
            << run.debugLog;
    }
}

TEST(WindowTitle, SetTitleChangesTheCaptionOnceTheWindowExists)
{
    const GameRun run = RunGame("window_text_scenarios", {"ZELVO_TEST_SCENARIO=title"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The whole output is compared, so the order of events counts too: setting a title before the
    // window exists returns 0, and a null title returns 0 and leaves the caption alone. \xE9 is a
    // single-byte e acute.
    EXPECT_EQ(run.out, "before 0\ninitial \"\"\nset 1\nnow \"Breakout \xE9t\xE9\"\nnull 0\nstill \"Breakout \xE9t\xE9\"\n");
}

TEST(WindowTitle, TheSdlWindowShowsTheTitleInUtf8)
{
    if (!XServer::Installed() || !Installed("/usr/bin/xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    XServer server;
    // The server must be running before the game starts, because the game is given its display
    // name; it stays in scope until the run is over.
    ASSERT_TRUE(server.Start());
    const GameRun run = RunGame("window_text_scenarios",
                                {"ZELVO_TEST_SCENARIO=title", "ZELVO_DEVICE=sdl", "DISPLAY=" + server.display(),
                                 "ZELVO_TEST_CAPTION=1",
                                 "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The title's single byte E9 must arrive as the two UTF-8 bytes C3 A9; passing it on
    // unconverted would fail here.
    EXPECT_NE(run.out.find("caption Breakout \xC3\xA9t\xC3\xA9\n"), std::string::npos) << run.out;
}

} // namespace
