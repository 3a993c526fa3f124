/*
 * Checks the log file's exact bytes through its life: the header written on construction, entries,
 * reopening, closing, and a path that cannot be opened. Each test declares its ScratchFolder
 * before the log, so the folder exists when the constructor creates debug.txt.
 */
#include <gtest/gtest.h>

#include <engine/debug_log.h>

#include "support/scratch_folder.h"

namespace {

TEST(DebugLog, ConstructionWritesTheHeaderWithoutTrailingSpaces)
{
    ScratchFolder folder;
    {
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
    // The two spaces follow the first string even without a line end, and the second string comes
    // after them.
    log.Write("no line end", "");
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
    // Closing again with no file open must be harmless and print nothing more.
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
