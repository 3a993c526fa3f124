// fresh_start.h: what the tests' main (test_main.cpp) does around every test, so that each
// starts as in a new process, whatever ran before it in this one, and leaves nothing behind.
//
// Before a test: back in the folder the run started in; a fresh engine object (Zelvo, the
// pixel format, the debug log reopened there, no fatal-end handler) and a fresh virtual desktop
// (testing.h's ResetDesktop and ResetAudio; no test clock, call hook or timer period left in
// force).
// After it: the scratch folders it made (MakeTempFolder, ScratchFolder) are removed when it
// passed and kept when it failed, their names written beside the failure.
#ifndef ZELVO_TESTS_SUPPORT_FRESH_START_H
#define ZELVO_TESTS_SUPPORT_FRESH_START_H

#include <gtest/gtest.h>

#include <string>

// The engine object as the process had it before the game's first call. For tests only: a
// game's engine object is made once, at the process start.
void FreshEngine();

// A fresh virtual desktop, and nothing set for the whole process by an earlier test.
void FreshDesktop();

// Scratch folders: made in TMPDIR (or /tmp), each remembered with the test that made it.
std::string NewScratchFolder(const char* kind);

// The end of a test for its scratch folders: removed when it passed; kept when it failed,
// and the lines that name them returned (the listener prints them beside the failure).
std::string FinishScratchFolders(const std::string& test, bool failed);

// Installs the listener that does the above around every test.
void InstallFreshStart(::testing::UnitTest& tests);

#endif
