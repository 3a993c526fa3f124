/*
 * Checks the File class against real files: which flags Open accepts, what reading, writing and
 * seeking return, how text lines are split, and what debug.txt says about it. A typical test makes
 * a scratch folder, opens the log there, works on files by relative name and compares result
 * codes, file bytes and the whole log text. Two kinds of check need another process: flag errors
 * that end the program, run through a scenario program, and file permissions, run in a child as an
 * ordinary user. The last tests cover cutting tokens from a line and replacing the fatal exit with
 * a handler.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <engine/debug_log.h>
#include <files/file.h>

#include "files_support.h"
#include "support/run_game.h"
#include "support/scratch_folder.h"

namespace {

// These messages are compared as whole log contents, so wording and the closing newline must match
// File::Open exactly.
const char* const NOT_FOR_READ = "File::Open: File does not exist for read.\n";
const char* const NOT_FOR_READ_WRITE = "File::Open: File does not exist for read/write. (Use FILE_AUTOCREATE if desired)\n";
const char* const NOT_FOR_WRITE = "File::Open: File does not exist for write (Use FILE_AUTOCREATE is desired).\n";
const char* const NOT_FOR_APPEND = "File::Open: File does not exist for append. (Use FILE_AUTOCREATE if desired)\n";
// A warning does not stop Open: it can precede a success, or a refusal that adds its own line.
const char* const LEAVEEOF_WARNING = "File::Open: (Warning only) FILE_LEAVEEOF only has meaning with FILE_APPEND.\n";
const char* const AUTOCREATE_WARNING =
    "File::Open: (Warning only) FILE_AUTOCREATE has no meaning when using FILE_READ without FILE_APPEND or FILE_WRITE.\n";

// The log as a fresh OpenLog leaves it after the given entries.
std::string LogOf(std::initializer_list<const char*> entries)
{
    // Two spaces follow each entry because the log writes the indentation of the next entry at
    // once. Entries "A\n" and "B\n" give "A\n  B\n  ", and an empty list gives an empty string.
    std::string text;
    for (const char* e : entries) text += std::string(e) + "  ";
    return text;
}

// One Open call with its starting state and its expected traces. When Open is refused here the
// file was missing to begin with, so afterWrite is null and no file may appear.
struct OpenCase {
    int32_t flags;
    bool exists;            // "data.bin" holds "hello" before the Open
    int32_t result;
    std::string log;        // debug.txt afterwards
    // For a file opened just for reading this stays "hello", because the attempted write must be
    // refused.
    const char* afterWrite; // the file after writing "XY" (when open) and closing; null: no file
};

// Tries to write after each successful Open, so the resulting bytes reveal the mode that was
// really used: overwritten from the start, emptied first, or appended.
TEST(FileOpen, EachFlagCombinationGivesItsModeResultAndLogLine)
{
    // With "hello" on disk, writing "XY" gives "XYllo" when reading and writing in place, "XY"
    // when the file is emptied first, and "helloXY" when appending. Adding FILE_AUTOCREATE to read
    // and write therefore does more than permit a missing file: it also drops the contents of an
    // existing one.
    const OpenCase cases[] = {
        {FILE_READ | RANDOM, false, FILE_NOTEXIST, LogOf({NOT_FOR_READ}), nullptr},
        {FILE_READ | RANDOM, true, FILE_OK, "", "hello"},
        {FILE_READ | SEQUENTIAL, true, FILE_OK, "", "hello"},
        // The existence test comes before the FILE_NOTOPEN test.
        {FILE_READ | FILE_NOTOPEN | RANDOM, false, FILE_NOTEXIST, LogOf({NOT_FOR_READ}), nullptr},
        {FILE_READ | FILE_LEAVEEOF | RANDOM, true, FILE_OK, LogOf({LEAVEEOF_WARNING}), "hello"},
        {FILE_READ | FILE_AUTOCREATE | RANDOM, true, FILE_OK, LogOf({AUTOCREATE_WARNING}), "hello"},
        {FILE_READ | FILE_AUTOCREATE | RANDOM, false, FILE_NOTEXIST, LogOf({AUTOCREATE_WARNING, NOT_FOR_READ}), nullptr},
        {FILE_READ | FILE_WRITE | RANDOM, false, FILE_NOTEXIST, LogOf({NOT_FOR_READ_WRITE}), nullptr},
        {FILE_READ | FILE_WRITE | RANDOM, true, FILE_OK, "", "XYllo"},                      // r+
        {FILE_READ | FILE_WRITE | FILE_AUTOCREATE | RANDOM, true, FILE_OK, "", "XY"},        // w+ empties
        {FILE_READ | FILE_WRITE | FILE_AUTOCREATE | RANDOM, false, FILE_OK, "", "XY"},
        {FILE_WRITE | RANDOM, false, FILE_NOTEXIST, LogOf({NOT_FOR_WRITE}), nullptr},
        {FILE_WRITE | RANDOM, true, FILE_OK, "", "XY"},
        {FILE_WRITE | FILE_AUTOCREATE | RANDOM, false, FILE_OK, "", "XY"},
        {FILE_WRITE | FILE_AUTOCREATE | RANDOM, true, FILE_OK, "", "XY"},
        {FILE_APPEND | RANDOM, false, FILE_NOTEXIST, LogOf({NOT_FOR_APPEND}), nullptr},
        {FILE_APPEND | RANDOM, true, FILE_OK, "", "helloXY"},
        {FILE_APPEND | FILE_AUTOCREATE | RANDOM, false, FILE_OK, "", "XY"},
        {FILE_APPEND | FILE_LEAVEEOF | RANDOM, true, FILE_OK, "", "helloXY"},
        {FILE_APPEND | FILE_LEAVEEOF | FILE_AUTOCREATE | RANDOM, false, FILE_OK, "", "XY"},
        {FILE_APPEND | FILE_LEAVEEOF | RANDOM, false, FILE_NOTEXIST, LogOf({NOT_FOR_APPEND}), nullptr},
    };
    for (const OpenCase& c : cases) {
        // Names the flags and the starting state in a failure message, as the flags alone appear
        // in more than one case.
        SCOPED_TRACE("flags " + std::to_string(c.flags) + (c.exists ? ", existing file" : ", missing file"));
        // A new folder per case keeps the data file and the log of one case from affecting the
        // next.
        ScratchFolder folder;
        debugLog.OpenLog("debug.txt");
        if (c.exists) files_test::WriteBytes("data.bin", {'h', 'e', 'l', 'l', 'o'});
        File file;
        EXPECT_EQ(file.Open("data.bin", c.flags), c.result);
        if (c.result == FILE_OK) {
            // The flags are kept exactly as passed, including those that merely caused a warning.
            EXPECT_EQ(file.flags, c.flags);
            EXPECT_STREQ(file.name, "data.bin");
            // Done for read-only opens as well, where it must answer FILE_NOTWRITE and leave the
            // file untouched.
            const int32_t written = file.WriteBytes(2, "XY");
            EXPECT_EQ(written, (c.flags & (FILE_WRITE | FILE_APPEND)) ? FILE_OK : FILE_NOTWRITE);
        } else {
            EXPECT_EQ(file.flags, FILE_NOTOPEN); // a refused Open leaves the File closed
        }
        // Must come before the file is read back, because a write-only File replaces its target at
        // Close. After a refused Open it closes a File that is not open, which is allowed.
        file.Close();
        EXPECT_EQ(folder.Read("debug.txt"), c.log);
        // Tells a missing file from an empty one, which the content string alone could not do.
        bool present = false;
        const std::string content = ReadFile(folder.path() + "/data.bin", &present);
        EXPECT_EQ(present, c.afterWrite != nullptr);
        if (c.afterWrite) {
            EXPECT_EQ(content, c.afterWrite);
        }
    }
}

// The limit is 99 characters. The name of 100 differs from the existing one just in its last
// character, so cutting it would hit that file.
TEST(FileOpen, LongNamesAreRefusedNotCutIntoAnotherFilesName)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    const std::string fits(99, 'n');
    const std::string tooLong = fits + "x";
    files_test::WriteBytes(fits, {'1'}); // what a cut name would open

    File file;
    // Opened for writing with FILE_AUTOCREATE, the most damaging case: a cut name would replace
    // the existing file's "1", and a name accepted whole would create a new file.
    EXPECT_EQ(file.Open(tooLong.c_str(), FILE_WRITE | FILE_AUTOCREATE | RANDOM), FILE_NOTEXIST);
    EXPECT_EQ(file.flags, FILE_NOTOPEN);
    EXPECT_EQ(folder.Read("debug.txt"), LogOf({"File::Open: File name longer than 99 characters.\n"}));
    EXPECT_EQ(folder.Read(fits), "1");
    // Starts as true, so ReadFile has to report the absence itself for the check to pass.
    bool present = true;
    ReadFile(folder.path() + "/" + tooLong, &present);
    EXPECT_FALSE(present);

    // The limit itself is still accepted, and the File that refused the longer name can be used
    // again.
    EXPECT_EQ(file.Open(fits.c_str(), FILE_READ | RANDOM), FILE_OK);
    EXPECT_STREQ(file.name, fits.c_str());
}

TEST(FileOpen, ExistsDoesNotTouchTheOpenStream)
{
    ScratchFolder folder;
    files_test::WriteBytes("a.bin", {1, 2, 3});
    File file;
    ASSERT_EQ(file.Open("a.bin", FILE_READ | RANDOM), FILE_OK);
    // Called on the File that is reading, so a check that reused its stream or moved its position
    // would spoil the read that follows.
    EXPECT_EQ(file.Exists("a.bin"), FILE_EXISTS);
    EXPECT_EQ(file.Exists("b.bin"), FILE_NOTEXIST);
    uint8_t b[3];
    EXPECT_EQ(file.ReadBytes(3, b), FILE_OK);
    // The third byte arrives only if reading still began at the start of the file.
    EXPECT_EQ(b[2], 3);
}

// Runs `check` in a child process (as an ordinary user when we are root, so that file
// permissions hold) that must end within 5 s; its exit code, or 128 + the signal that ended it.

TEST(FileExists, OnlyAReadableRegularFileExistsAndDebugTxtSaysWhatTheOthersAre)
{
    // One kind of path that Exists must not report as a usable file.
    struct Case {
        const char* name;
        // A plain function pointer, so these functions cannot capture anything. An ASSERT that
        // fails inside one leaves that function and not the test.
        void (*make)(const char* path);
        // Logged by Exists. A path that is simply missing gets no such line, since that is an
        // ordinary answer.
        const char* why; // the line before Open's own, or empty
    };
    const Case cases[] = {
        {"missing", [](const char*) {}, ""},
        {"folder", [](const char* path) { ASSERT_EQ(mkdir(path, 0755), 0); },
         "File::Exists: thing is not a regular file; taken as missing.\n"},
        // Opened, a FIFO would wait for a writer for ever.
        {"FIFO", [](const char* path) { ASSERT_EQ(mkfifo(path, 0666), 0); },
         "File::Exists: thing is not a regular file; taken as missing.\n"},
        {"unreadable", [](const char* path) {
             files_test::WriteBytes(path, {'1'});
             ASSERT_EQ(chmod(path, 0), 0);
         },
         "File::Exists: thing exists but cannot be read (Permission denied); taken as missing.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0); // the child's user looks inside
        debugLog.OpenLog("debug.txt");
        c.make("thing");
        // A file that is there but cannot be read is no missing file: Open says which it is.
        const bool unreadable = std::string(c.name) == "unreadable";
        // Expectations that fail in a child would not reach this process, so the checks are joined
        // into one bool that comes back as exit code 0 when true. The order matters to the log:
        // Open runs first, then Exists.
        const int exitCode = files_test::InChildProcess([unreadable] {
            File file;
            return file.Open("thing", FILE_READ | RANDOM) == (unreadable ? FILE_READERROR : FILE_NOTEXIST) &&
                   file.flags == FILE_NOTOPEN && file.Exists("thing") == FILE_NOTEXIST;
        });
        EXPECT_EQ(exitCode, 0);
        const std::string why = c.why;
        // An unreadable file gets a line with the system's reason, while a folder or a FIFO gets
        // the same line as a missing file.
        const std::string openLine =
            unreadable ? "File::Open: thing: the file exists but cannot be read (Permission denied).\n" : NOT_FOR_READ;
        // The reason appears twice when there is one: first from the check made during Open, ahead
        // of Open's own line, and again from the direct call to Exists. For the missing path just
        // Open's line remains.
        EXPECT_EQ(folder.Read("debug.txt"), (why.empty() ? "" : why + "  ") + openLine + "  " + (why.empty() ? "" : why + "  "));
    }
}

// A scenario for the separate program and the single log message expected before it ends.
struct FatalOpen {
    const char* scenario;
    const char* message;
};

// Contradictory or absent modes count as programming errors, so Open ends the process instead of
// returning a code. That would take the test program down too, hence a separate program for each
// case.
TEST(FileOpen, ImpossibleFlagsEndTheProcessWithTheirLogLine)
{
    // The separate program's log starts with this line, which the logs opened directly by the
    // tests here do not have.
    const std::string header = "* Debugging Output *\n";
    const FatalOpen cases[] = {
        {"open 0 data.bin existing", "File::Open: Must open file using FILE_APPEND, FILE_READ, or FILE_WRITE.\n"},
        {"open 42 data.bin existing", "File::Open: Cannot open file in both APPEND and READ modes.\n"},
        {"open 50 data.bin existing", "File::Open: Cannot open file in both APPEND and WRITE modes.\n"},
        {"open 11 data.bin existing", "File::Open: Cannot open a file using FILE_NOTOPEN command!!\n"},
        {"open 8 data.bin existing", "File::Open: Must open in SEQUENTIAL or RANDOM access mode.\n"},
        {"open 14 data.bin existing", "File::Open: Cannot open in SEQUENTIAL and RANDOM access modes.\n"},
    };
    for (const FatalOpen& c : cases) {
        SCOPED_TRACE(c.scenario);
        const GameRun run = RunGame("files_scenarios", {std::string("ZELVO_TEST_SCENARIO=") + c.scenario});
        // The exact code tells the deliberate end from a crash or a normal finish.
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.debugLog, header + c.message + "  ");
    }
}

// A File that was never opened answers with the same codes as one opened for the other direction,
// so callers need no separate check for it.
TEST(FileIo, ReadsAndWritesRefuseTheWrongDirection)
{
    ScratchFolder folder;
    files_test::WriteBytes("r.bin", {1, 2});
    File reader, writer, closed;
    ASSERT_EQ(reader.Open("r.bin", FILE_READ | RANDOM), FILE_OK);
    ASSERT_EQ(writer.Open("w.bin", FILE_WRITE | FILE_AUTOCREATE | RANDOM), FILE_OK);
    uint8_t buffer[4] = {};
    char c = 0;
    EXPECT_EQ(writer.ReadBytes(1, buffer), FILE_NOTREAD);
    EXPECT_EQ(writer.ReadChar(&c), FILE_NOTREAD);
    EXPECT_EQ(reader.WriteBytes(1, buffer), FILE_NOTWRITE);
    EXPECT_EQ(reader.WriteChar('x'), FILE_NOTWRITE);
    EXPECT_EQ(closed.ReadBytes(1, buffer), FILE_NOTREAD);
    EXPECT_EQ(closed.WriteBytes(1, buffer), FILE_NOTWRITE);
    // A negative count is an error, while a count of zero succeeds and consumes nothing, so both
    // bytes are still there for the last read.
    EXPECT_EQ(reader.ReadBytes(-1, buffer), FILE_READERROR);
    EXPECT_EQ(reader.ReadBytes(0, buffer), FILE_OK);
    // Two bytes left: a 4-byte read reaches the end.
    EXPECT_EQ(reader.ReadBytes(4, buffer), FILE_EOF);
}

// Numbers are stored with their low byte first: 0x1234 becomes 34 12, and 0x89ABCDEF becomes EF CD
// AB 89. With the character and the five bytes of text the file has 12 bytes, without padding or a
// terminating zero.
TEST(FileIo, ValuesGoOutAsTheyLieInMemoryAndComeBackTheSame)
{
    ScratchFolder folder;
    {
        // The inner scope matters: the destructor must have closed this File before the bytes are
        // read back.
        File file("v.bin", FILE_WRITE | FILE_AUTOCREATE | RANDOM);
        EXPECT_EQ(file.Write16(0x1234), FILE_OK);
        EXPECT_EQ(file.Write32(0x89ABCDEF), FILE_OK);
        EXPECT_EQ(file.WriteChar('z'), FILE_OK);
        EXPECT_EQ(file.WriteString("line\n"), FILE_OK);
    } // destruction closes and flushes
    EXPECT_EQ(files_test::ReadBytes("v.bin"),
              (std::vector<uint8_t>{0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 'z', 'l', 'i', 'n', 'e', '\n'}));
    // Reads must follow the order of the writes, as the file carries no marks to tell the values
    // apart.
    File file("v.bin", FILE_READ | RANDOM);
    uint16_t s = 0;
    uint32_t l = 0;
    char c = 0;
    EXPECT_EQ(file.Read16(&s), FILE_OK);
    EXPECT_EQ(file.Read32(&l), FILE_OK);
    EXPECT_EQ(file.ReadChar(&c), FILE_OK);
    EXPECT_EQ(s, 0x1234);
    EXPECT_EQ(l, 0x89ABCDEFu);
    EXPECT_EQ(c, 'z');
}

TEST(FileIo, EndOfFileStaysReportedUntilASeek)
{
    ScratchFolder folder;
    files_test::WriteBytes("e.bin", {'a', 'b', 'c'});
    File file("e.bin", FILE_READ | RANDOM);
    // Negative arguments are commands here: -2 goes to the end and -1 to the start, while 0 and
    // above are positions from the start.
    file.Seek(-2);
    EXPECT_EQ(file.Tell(), 3);
    char c = 0;
    EXPECT_EQ(file.ReadChar(&c), FILE_EOF);
    // At the end the character is still overwritten, with 0xFF. The cast is needed because char
    // may be signed, which would make the value -1. A caller must look at the result, since 0xFF
    // can also be a real byte.
    EXPECT_EQ(static_cast<uint8_t>(c), 0xFF);
    EXPECT_NE(file.EndOfFile(), 0);
    EXPECT_EQ(file.ReadChar(&c), FILE_EOF);
    // Seeking clears the end mark, so reading works again without reopening the file.
    file.Seek(-1);
    EXPECT_EQ(file.EndOfFile(), 0);
    EXPECT_EQ(file.ReadChar(&c), FILE_OK);
    EXPECT_EQ(c, 'a');
    // Counts from the start and not from the current position, which is 1 at this point: the next
    // character is the third one, 'c'.
    file.Seek(2);
    EXPECT_EQ(file.Tell(), 2);
    EXPECT_EQ(file.ReadChar(&c), FILE_OK);
    EXPECT_EQ(c, 'c');
}

TEST(FileIo, ClosingTwiceAndUsingAClosedFileAreHarmless)
{
    ScratchFolder folder;
    File file;
    // Closes a File that was never opened.
    file.Close();
    // Filled beforehand to show that ReadLine empties the buffer even when there is nothing to
    // read.
    char line[FILE_LINE_SIZE] = "junk";
    // Reporting the end here lets a loop that reads until the end stop on a closed File.
    EXPECT_EQ(file.ReadLine(line), 1);
    EXPECT_STREQ(line, "");
    // Unlike WriteBytes, which answers FILE_NOTWRITE on a closed File, WriteString answers
    // FILE_OK, so its result does not show that text was stored.
    EXPECT_EQ(file.WriteString("x"), FILE_OK);
    file.Seek(5);
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_NE(file.EndOfFile(), 0);
    file.Close();
    EXPECT_EQ(file.flags, FILE_NOTOPEN);
}

// The first line has 601 characters with its newline, so it arrives as 499 and then 102. A caller
// can recognise a cut line by the missing newline combined with result 0.
TEST(FileReadLine, LongLinesComeInPiecesOf499AndTheLastLineSaysEnd)
{
    ScratchFolder folder;
    const std::string longLine = std::string(600, 'q') + "\n";
    const std::string text = longLine + "last";
    files_test::WriteBytes("t.txt", std::vector<uint8_t>(text.begin(), text.end()));
    File file("t.txt", FILE_READ | SEQUENTIAL);
    // Has to hold the 499 characters of a full piece and the terminating zero.
    char line[FILE_LINE_SIZE];
    EXPECT_EQ(file.ReadLine(line), 0);
    EXPECT_EQ(std::string(line), std::string(499, 'q'));
    EXPECT_EQ(file.ReadLine(line), 0);
    EXPECT_EQ(std::string(line), std::string(101, 'q') + "\n");
    EXPECT_EQ(file.ReadLine(line), 1); // no newline: the end comes with the line
    EXPECT_STREQ(line, "last");
    // Reading past the end repeats result 1 but with an empty line, so a last line without a
    // newline must be used before acting on the result.
    EXPECT_EQ(file.ReadLine(line), 1);
    EXPECT_STREQ(line, "");
}

// One call and its effects. The token is removed from the line itself, so lineAfter is the input
// of the next step.
struct TokenStep {
    const char* token;
    // 1 means a token was cut, even an empty one; 0 means nothing was left to cut.
    int32_t result;
    const char* lineAfter;
};

TEST(NextToken, CutsTokensFromTheFrontAndDropsTheNewline)
{
    struct Case {
        const char* line;
        char delimiter;
        std::vector<TokenStep> steps;
    };
    // In "a,,b" the first call leaves ",b", and the second returns an empty token with result 1
    // and leaves "b". An empty field thus differs from the end of the line, which gives result 0.
    // A line of blanks gives 0 at once and keeps its contents.
    const Case cases[] = {
        {"  alpha beta\n", ' ', {{"alpha", 1, "beta"}, {"beta", 1, ""}, {"", 0, ""}}},
        {"a,,b", ',', {{"a", 1, ",b"}, {"", 1, "b"}, {"b", 1, ""}, {"", 0, ""}}},
        // A tab ends a token whatever the delimiter; blanks and tabs are skipped first.
        {"\t one\ttwo three\n", ',', {{"one", 1, "two three"}, {"two three", 1, ""}}},
        {"   \n", ' ', {{"", 0, "   \n"}}},
        {"x,\n", ',', {{"x", 1, ""}, {"", 0, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        char line[FILE_LINE_SIZE];
        // As large as the line, because a line without a delimiter comes back whole as one token.
        char token[FILE_LINE_SIZE];
        // A writable copy is needed since the calls shorten the line in place.
        strcpy(line, c.line);
        for (const TokenStep& step : c.steps) {
            // The blank-delimited cases go through NextWord, which has to follow the same rules as
            // NextToken.
            EXPECT_EQ(c.delimiter == ' ' ? NextWord(line, token) : NextToken(line, token, c.delimiter), step.result);
            EXPECT_STREQ(token, step.token);
            EXPECT_STREQ(line, step.lineAfter);
        }
    }
}

TEST(FatalEnd, AnInstalledHandlerRunsInsteadOfTheExit)
{
    // Must exist before Open is called: without the handler the fatal error would end the whole
    // test program. The handler throws, which brings control back to the test.
    files_test::CatchFatalEnds guard;
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    File file;
    // Flags of 0 name no mode at all, so Open cannot continue.
    EXPECT_THROW(file.Open("x", 0), files_test::FatalEndReached);
    // The message is already in the log when the handler takes over, so replacing the exit does
    // not lose the explanation.
    EXPECT_EQ(folder.Read("debug.txt"), LogOf({"File::Open: Must open file using FILE_APPEND, FILE_READ, or FILE_WRITE.\n"}));
}

} // namespace
