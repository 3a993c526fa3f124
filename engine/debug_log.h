// debug_log.h: the developer's trace in "debug.txt" in the current directory.
//
// The one instance, debugLog, opens the file during static construction and writes the header
// line "* Debugging Output *"; Zelvo.Initialize reopens it, which empties it. Every entry is
// written through the format "%s  %s" and flushed at once, so the file holds everything written
// before an abrupt end. Engine messages end with "\n", so every entry after the first begins
// with the two spaces the previous one left.
//
//   debugLog.Write("ZuzurizIR: Initialization started.\n", "");
//
// A name that is a symbolic link or anything but a regular file is not opened (it would
// overwrite what it points at); that is a log that cannot be created. A write that fails (a
// full disk) says so once on standard error.
//
// When the file cannot be created, OpenLog prints
// "DEBUGGER ERROR: Unable to open debug log file." on standard output and every Write does
// nothing; the engine runs on unaffected.
#ifndef ZELVO_ENGINE_DEBUG_LOG_H
#define ZELVO_ENGINE_DEBUG_LOG_H

#include <cstdio>

class DebugLog {
public:
    FILE* file; // the open log, or null

    DebugLog();
    ~DebugLog();
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    void OpenLog(const char* name);
    void Write(const char* first, const char* second);
    void CloseLog();
};

extern DebugLog debugLog;

#endif
