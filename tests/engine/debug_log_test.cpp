/*
 * Checks the debug log by reading its file back from a scratch folder after writes, failed opens
 * and closing. Relative names such as debug.txt land in that folder, so a ScratchFolder is made
 * before the DebugLog wherever the file is read back. After a failed open or a close, the file
 * pointer is null and writes do nothing.
 */
#include <gtest/gtest.h>

#include <engine/debug_log.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/scratch_folder.h"

namespace {

TEST(DebugLog, ConstructionWritesTheHeaderWithoutTrailingSpaces)
{
    ScratchFolder folder;
    {
        // The constructor opens debug.txt itself, with no OpenLog call.
        DebugLog log;
        ASSERT_NE(log.file, nullptr);
        EXPECT_EQ(folder.Read("debug.txt"), "* Debugging Output *\n");
    }
}

TEST(DebugLog, EachEntryIsFlushedAndFollowedByTwoSpaces)
{
    ScratchFolder folder;
    DebugLog log;
    log.OpenLog("debug.txt"); // reopening empties it: the header is gone
    log.Write("A\n", "");
    log.Write("B\n", "");
    // Read while the log is still open: nothing may wait in a buffer.
    EXPECT_EQ(folder.Read("debug.txt"), "A\n  B\n  ");
    log.Write("no line end", "");
    // The second argument comes after the two spaces: C, line break, two spaces, tail.
    log.Write("C\n", "tail");
    EXPECT_EQ(folder.Read("debug.txt"), "A\n  B\n  no line end  C\n  tail");
}

TEST(DebugLog, AFileThatCannotBeCreatedIsReportedOnceAndWritesNothing)
{
    ScratchFolder folder;
    DebugLog log;
    testing::internal::CaptureStdout();
    log.OpenLog("no-such-folder/debug.txt");
    log.Write("lost\n", "");
    log.CloseLog();
    log.CloseLog();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DEBUGGER ERROR: Unable to open debug log file.\n");
    EXPECT_EQ(log.file, nullptr);
}

TEST(DebugLog, CloseLogLeavesNoFileAndLaterWritesDoNothing)
{
    ScratchFolder folder;
    DebugLog log;
    log.CloseLog();
    EXPECT_EQ(log.file, nullptr);
    log.Write("after close\n", "");
    EXPECT_EQ(folder.Read("debug.txt"), "* Debugging Output *\n");
}

} // namespace

namespace {

// A debug.txt that is a link is never written through: the file it points at keeps its bytes.
TEST(DebugLog, ALinkOrAnythingButARegularFileIsNotOpened)
{
    struct Case {
        const char* what;
        void (*make)();
    };
    const Case cases[] = {
        {"link to a file", [] { ASSERT_EQ(symlink("precious.txt", "debug.txt"), 0); }},
        {"dangling link", [] { ASSERT_EQ(symlink("nothing-here.txt", "debug.txt"), 0); }},
        {"FIFO", [] { ASSERT_EQ(mkfifo("debug.txt", 0666), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, since symlink and mkfifo fail when debug.txt already exists.
        ScratchFolder folder;
        FILE* precious = fopen("precious.txt", "w");
        fputs("keep me", precious);
        fclose(precious);
        c.make();
        DebugLog log;
        // Capture starts after the constructor, which has already met the same debug.txt, so only
        // the message of OpenLog is compared.
        testing::internal::CaptureStdout();
        log.OpenLog("debug.txt");
        log.Write("lost\n", "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "DEBUGGER ERROR: Unable to open debug log file.\n");
        EXPECT_EQ(log.file, nullptr);
        EXPECT_EQ(folder.Read("precious.txt"), "keep me");
        EXPECT_EQ(access("nothing-here.txt", F_OK), -1);
    }
}

TEST(DebugLog, AFullDiskIsSaidOnceOnStandardError)
{
    DebugLog log;
    log.CloseLog();
    // On Linux this device opens normally but refuses written bytes with the no-space error. The
    // log is closed first so that its own file is not lost when the pointer is replaced.
    log.file = fopen("/dev/full", "w");
    ASSERT_NE(log.file, nullptr);
    testing::internal::CaptureStderr();
    log.Write("first\n", "");
    log.Write("second\n", "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zelvo: debug.txt could not be written (No space left on device); the log is incomplete.\n");
    log.CloseLog();
}

} // namespace
