#include "debug_log.h"

DebugLog debugLog;

DebugLog::DebugLog() : file(nullptr)
{
    OpenLog("debug.txt");
    if (file) {
        fputs("* Debugging Output *\n", file);
        fflush(file);
    }
}

DebugLog::~DebugLog()
{
    CloseLog();
}

void DebugLog::OpenLog(const char* name)
{
    CloseLog();
    // Text mode: on systems with CR LF line ends, "\n" becomes the host's line end.
    file = fopen(name, "w+t");
    if (!file) printf("DEBUGGER ERROR: Unable to open debug log file.\n");
}

void DebugLog::Write(const char* first, const char* second)
{
    if (!file) return;
    fprintf(file, "%s  %s", first, second);
    fflush(file);
}

void DebugLog::CloseLog()
{
    if (!file) return;
    fclose(file);
    file = nullptr;
}
