#include "debug_log.h"

#include <cerrno>
#include <cstring>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

DebugLog debugLog;

namespace {

// Set once a write to the log failed (a full disk), so that standard error hears of it once
// and not at every entry.
bool writeFailed = false;

void NoteWrite(FILE* file, bool wrote)
{
    if ((wrote && fflush(file) == 0) || writeFailed) return;
    writeFailed = true;
    fprintf(stderr, "zelvo: debug.txt could not be written (%s); the log is incomplete.\n", strerror(errno ? errno : EIO));
}

// "w+t", except that a name which is a symbolic link, or anything but a regular file, is not
// opened: writing through it would overwrite whatever it points at.
FILE* OpenLogFile(const char* name)
{
#if defined(_WIN32)
    return fopen(name, "w+t");
#else
    // Appending: the platform's own lines (a replay's bad lines) may come between the engine's.
    const int fd = open(name, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat about;
    if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode) || ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "w+");
    if (!file) close(fd);
    return file;
#endif
}

} // namespace

DebugLog::DebugLog() : file(nullptr)
{
    OpenLog("debug.txt");
    if (file) {
        errno = 0;
        NoteWrite(file, fputs("* Debugging Output *\n", file) >= 0);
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
    file = OpenLogFile(name);
    writeFailed = false;
    if (!file) printf("DEBUGGER ERROR: Unable to open debug log file.\n");
}

void DebugLog::Write(const char* first, const char* second)
{
    if (!file) return;
    errno = 0;
    NoteWrite(file, fprintf(file, "%s  %s", first, second) >= 0);
}

void DebugLog::CloseLog()
{
    if (!file) return;
    fclose(file);
    file = nullptr;
}
