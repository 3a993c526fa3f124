#include "file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <engine/debug_log.h>

namespace {

FatalEndHandler fatalEndHandler = nullptr;

void Log(const char* message)
{
    debugLog.Write(message, "");
}

// Being noreturn, this lets Open go on after a failed check without a return of its own. A handler
// that throws leaves through here, so the File must be consistent before each call.
[[noreturn]] void Fatal(const char* message)
{
    Log(message);
    FatalEnd();
}

// "File::WHAT: NAME: TEXT (the system's reason)." as one debug.txt line.
void LogReason(const char* what, const char* fileName, const char* text, int error)
{
    char line[600];
    snprintf(line, sizeof line, "File::%s: %s: %s (%s).\n", what, fileName, text, strerror(error));
    Log(line);
}

int64_t TellOf(FILE* stream)
{
#if defined(_WIN32)
    return _ftelli64(stream);
#else
    return ftello(stream);
#endif
}

int SeekOf(FILE* stream, int64_t position, int whence)
{
#if defined(_WIN32)
    return _fseeki64(stream, position, whence);
#else
    return fseeko(stream, static_cast<off_t>(position), whence);
#endif
}

// What a name stands for when a file is written through it: the file at the end of its chain
// of symbolic links (a link that points nowhere yet names the file to create). Empty, with
// errno set, for a chain that does not end.
std::string WrittenPath(const char* fileName)
{
    std::string path = fileName;
#if !defined(_WIN32)
    for (int hops = 0; hops < 40; ++hops) {
        struct stat about;
        if (lstat(path.c_str(), &about) != 0 || !S_ISLNK(about.st_mode)) return path;
        char target[4096];
        const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) return path;
        target[length] = '\0';
        if (target[0] == '/') {
            path = target;
        } else {
            const size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
        }
    }
    errno = ELOOP;
    return std::string();
#else
    return path;
#endif
}

// A new, empty file beside `path` that no one else has opened, for writing; its name in
// `made`. -1 with errno set when none can be made there.
int MakeTemporaryBeside(const std::string& path, std::string* made)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
#if defined(_WIN32)
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        snprintf(suffix, sizeof suffix, ".%lu-%u.tmp", static_cast<unsigned long>(GetCurrentProcessId()), ++counter);
        *made = folder + base + suffix;
        const int fd = _open(made->c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
#else
    std::string pattern = folder + "." + base + ".XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd >= 0) *made = pattern;
    return fd;
#endif
}

// Puts the temporary file in the place of the target, in one step that either happens whole
// or not at all.
bool ReplaceWith(const std::string& temporary, const std::string& target)
{
#if defined(_WIN32)
    return MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return rename(temporary.c_str(), target.c_str()) == 0;
#endif
}

// The permissions a file made by fopen would get, or those the replaced file has.
void TakePermissions(int fd, const std::string& target)
{
#if !defined(_WIN32)
    struct stat about;
    mode_t mode;
    if (stat(target.c_str(), &about) == 0) {
        mode = about.st_mode & 07777;
        // The owner too, where we may give it (root replacing another user's file).
        if (fchown(fd, about.st_uid, about.st_gid) != 0) {}
    } else {
#if defined(__EMSCRIPTEN__)
        mode = 0666; // a page's file system keeps no umask of its own (it answers 0777)
#else
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
#endif
    }
    if (fchmod(fd, mode) != 0) {}
#else
    (void)fd;
    (void)target;
#endif
}

} // namespace

void SetFatalEndHandler(FatalEndHandler handler)
{
    fatalEndHandler = handler;
}

void FatalEnd()
{
    if (fatalEndHandler) fatalEndHandler();
    // exit does not unwind the stack, so local File objects are not destroyed; the C library
    // flushes and closes the streams still open.
    exit(-1);
}

File::File() : flags(FILE_NOTOPEN), stream(nullptr), writeResult(FILE_OK)
{
    name[0] = '\0';
}

// Delegating first gives flags and stream their closed values, which Open needs because it calls
// Close. Open's result is not kept, so a caller has to test flags for FILE_NOTOPEN.
File::File(const char* fileName, int32_t openFlags) : File()
{
    Open(fileName, openFlags);
}

File::~File()
{
    Close();
}

namespace {

enum class Found { READABLE, MISSING, UNREADABLE };

// Only a readable regular file is there. Anything else is taken as missing, as the callers
// expect, and debug.txt says why when the name is there: opening a FIFO would wait for a
// writer for ever, a folder opens but cannot be read. An unreadable regular file is told
// apart, with the system's reason in `error`.
Found Look(const char* fileName, int* error)
{
    char line[400];
    struct stat about;
    if (stat(fileName, &about) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            snprintf(line, sizeof line, "File::Exists: %s cannot be looked at (%s); taken as missing.\n", fileName,
                     strerror(errno));
            Log(line);
        }
        return Found::MISSING;
    }
    if (!S_ISREG(about.st_mode)) {
        snprintf(line, sizeof line, "File::Exists: %s is not a regular file; taken as missing.\n", fileName);
        Log(line);
        return Found::MISSING;
    }
    FILE* probe = fopen(fileName, "r");
    if (!probe) {
        *error = errno;
        snprintf(line, sizeof line, "File::Exists: %s exists but cannot be read (%s); taken as missing.\n", fileName,
                 strerror(errno));
        Log(line);
        return Found::UNREADABLE;
    }
    fclose(probe);
    return Found::READABLE;
}

// What Open makes of a name it needs a file behind: FILE_OK, FILE_NOTEXIST with the mode's
// own line, or FILE_READERROR (with its line) for a file that is there but cannot be read.
int32_t Needed(const char* fileName, const char* missingLine)
{
    int error = 0;
    const Found found = Look(fileName, &error);
    if (found == Found::READABLE) return FILE_OK;
    if (found == Found::UNREADABLE) {
        LogReason("Open", fileName, "the file exists but cannot be read", error);
        return FILE_READERROR;
    }
    Log(missingLine);
    return FILE_NOTEXIST;
}

// A stream on a new file beside `target` that replaces it at Close; null, with errno set,
// when none can be made there.
FILE* OpenBeside(const std::string& target, const char* mode, std::string* made)
{
    const int fd = MakeTemporaryBeside(target, made);
    if (fd < 0) return nullptr;
    TakePermissions(fd, target);
#if defined(_WIN32)
    FILE* stream = _fdopen(fd, mode);
#else
    FILE* stream = fdopen(fd, mode);
#endif
    if (!stream) {
        const int error = errno;
#if defined(_WIN32)
        _close(fd);
#else
        close(fd);
#endif
        remove(made->c_str());
        errno = error;
    }
    return stream;
}

} // namespace

int32_t File::Open(const char* fileName, int32_t openFlags)
{
    if (strlen(fileName) >= FILE_NAME_SIZE) {
        // Cutting the name would open some other file.
        Log("File::Open: File name longer than 99 characters.\n");
        return FILE_NOTEXIST;
    }

    char mode[4] = "";
    if (openFlags & FILE_APPEND) {
        if (openFlags & FILE_READ) Fatal("File::Open: Cannot open file in both APPEND and READ modes.\n");
        if (openFlags & FILE_WRITE) Fatal("File::Open: Cannot open file in both APPEND and WRITE modes.\n");
        strcat(mode, "a");
        if (!(openFlags & FILE_AUTOCREATE)) {
            const int32_t there = Needed(fileName, "File::Open: File does not exist for append. (Use FILE_AUTOCREATE if desired)\n");
            if (there != FILE_OK) return there;
        }
        if (!(openFlags & FILE_LEAVEEOF)) strcat(mode, "+");
    } else {
        if (openFlags & FILE_LEAVEEOF) Log("File::Open: (Warning only) FILE_LEAVEEOF only has meaning with FILE_APPEND.\n");
        const bool read = openFlags & FILE_READ;
        const bool write = openFlags & FILE_WRITE;
        const bool create = openFlags & FILE_AUTOCREATE;
        if (read && write) {
            if (create) {
                strcat(mode, "w+");
            } else {
                const int32_t there = Needed(fileName, "File::Open: File does not exist for read/write. (Use FILE_AUTOCREATE if desired)\n");
                if (there != FILE_OK) return there;
                strcat(mode, "r+");
            }
        } else if (read) {
            if (create) Log("File::Open: (Warning only) FILE_AUTOCREATE has no meaning when using FILE_READ without FILE_APPEND or FILE_WRITE.\n");
            const int32_t there = Needed(fileName, "File::Open: File does not exist for read.\n");
            if (there != FILE_OK) return there;
            strcat(mode, "r");
        } else if (write) {
            if (!create) {
                const int32_t there = Needed(fileName, "File::Open: File does not exist for write (Use FILE_AUTOCREATE is desired).\n");
                if (there != FILE_OK) return there;
            }
            strcat(mode, "w");
        } else {
            Fatal("File::Open: Must open file using FILE_APPEND, FILE_READ, or FILE_WRITE.\n");
        }
    }

    if (openFlags & FILE_NOTOPEN) Fatal("File::Open: Cannot open a file using FILE_NOTOPEN command!!\n");

    const bool random = openFlags & RANDOM;
    const bool sequential = openFlags & SEQUENTIAL;
    if (random && sequential) Fatal("File::Open: Cannot open in SEQUENTIAL and RANDOM access modes.\n");
    if (random) strcat(mode, "b");
    else if (sequential) strcat(mode, "t");
    else Fatal("File::Open: Must open in SEQUENTIAL or RANDOM access mode.\n");

    // An open stream is closed before the new one takes its place, so none is ever lost.
    Close();
    const bool readOnly = !(openFlags & (FILE_WRITE | FILE_APPEND));
    if (mode[0] == 'w' && mode[1] != '+') {
        // Written whole beside the target, which is replaced only at a Close that found every
        // byte on the disk.
        const std::string target = WrittenPath(fileName);
        if (target.empty()) {
            LogReason("Open", fileName, "unable to open the file for writing", errno);
            return FILE_WRITEERROR;
        }
        struct stat about;
        const bool there = stat(target.c_str(), &about) == 0;
        if (there && S_ISDIR(about.st_mode)) {
            LogReason("Open", fileName, "unable to open the file for writing", EISDIR);
            return FILE_WRITEERROR;
        }
        if (!there || S_ISREG(about.st_mode)) {
            // A file that may not be written is not replaced either.
#if defined(_WIN32)
            const bool writable = !there || _access(target.c_str(), 2) == 0;
#else
            const bool writable = !there || access(target.c_str(), W_OK) == 0;
#endif
            if (!writable) {
                LogReason("Open", fileName, "unable to open the file for writing", errno);
                return FILE_WRITEERROR;
            }
            std::string made;
            stream = OpenBeside(target, mode, &made);
            if (!stream) {
                LogReason("Open", fileName, "unable to open the file for writing", errno);
                return FILE_WRITEERROR;
            }
            temporary = made;
            replaced = target;
            strcpy(name, fileName);
            flags = openFlags;
            writeResult = FILE_OK;
            return FILE_OK;
        }
        // A device or a pipe is written as it is.
    }
    stream = fopen(fileName, mode);
    if (!stream) {
        LogReason("Open", fileName, readOnly ? "unable to open the file for reading" : "unable to open the file for writing", errno);
        return readOnly ? FILE_READERROR : FILE_WRITEERROR;
    }
    strcpy(name, fileName);
    flags = openFlags;
    writeResult = FILE_OK;
    return FILE_OK;
}

// Only a readable regular file exists (Look says why anything else does not).
int32_t File::Exists(const char* fileName)
{
    int error = 0;
    return Look(fileName, &error) == Found::READABLE ? FILE_EXISTS : FILE_NOTEXIST;
}

int32_t File::Close()
{
    int32_t result = FILE_OK;
    if (!(flags & FILE_NOTOPEN) && stream) {
        const bool writing = (flags & (FILE_WRITE | FILE_APPEND)) != 0;
        int error = 0;
        if (fflush(stream) != 0 || ferror(stream)) error = errno ? errno : EIO;
#if !defined(_WIN32)
        // What is renamed over the old file must be on the disk first.
        if (!error && !temporary.empty() && fsync(fileno(stream)) != 0 && errno != EINVAL) error = errno;
#endif
        if (fclose(stream) != 0 && !error) error = errno ? errno : EIO;
        if (writing && (error || writeResult != FILE_OK)) {
            result = FILE_WRITEERROR;
            // A write that failed on the way has said so already.
            if (writeResult == FILE_OK)
                LogReason("Close", name, temporary.empty() ? "writing failed - the file is incomplete" : "writing failed - the old file is kept", error);
            else if (!temporary.empty()) {
                char line[300];
                snprintf(line, sizeof line, "File::Close: %s: not written - the old file is kept.\n", name);
                Log(line);
            }
        }
        if (!temporary.empty()) {
            if (result == FILE_OK && !ReplaceWith(temporary, replaced)) {
                LogReason("Close", name, "the written file could not take the old one's place", errno);
                result = FILE_WRITEERROR;
            }
            if (result != FILE_OK) remove(temporary.c_str());
        }
    }
    stream = nullptr;
    flags = FILE_NOTOPEN;
    temporary.clear();
    replaced.clear();
    writeResult = FILE_OK;
    return result;
}

// A write that did not reach the file: this one and every later one fail, with one line.
static int32_t WriteFailed(File& file)
{
    if (file.writeResult == FILE_OK) LogReason("Write", file.name, "writing failed", errno ? errno : EIO);
    file.writeResult = FILE_WRITEERROR;
    return FILE_WRITEERROR;
}

int32_t File::ReadBytes(int32_t size, void* buffer)
{
    if (!(flags & FILE_READ) || !stream) return FILE_NOTREAD;
    // A negative size would turn into a huge size_t in the cast.
    if (size < 0) return FILE_READERROR;
    // fread returns 0 for a size of 0, which the test below would take for a failure.
    if (size == 0) return FILE_OK;
    // The whole size is read as one item, so a short read counts as none: Read32 with 3 bytes left
    // gives FILE_EOF, though the buffer may already be partly overwritten.
    if (fread(buffer, static_cast<size_t>(size), 1, stream) == 1) return FILE_OK;
    return feof(stream) ? FILE_EOF : FILE_READERROR;
}

int32_t File::WriteBytes(int32_t size, const void* buffer)
{
    if (!(flags & (FILE_WRITE | FILE_APPEND)) || !stream) return FILE_NOTWRITE;
    if (size < 0) return FILE_WRITEERROR;
    if (writeResult != FILE_OK) return FILE_WRITEERROR;
    if (size == 0) return FILE_OK;
    errno = 0;
    return fwrite(buffer, static_cast<size_t>(size), 1, stream) == 1 ? FILE_OK : WriteFailed(*this);
}

// At the end of the file fgetc gives -1 and 0xFF is stored, the same as a real 0xFF byte, so only
// the result tells them apart. Reading the last byte still gives FILE_OK; the next call gives
// FILE_EOF.
int32_t File::ReadChar(char* character)
{
    if (!(flags & FILE_READ) || !stream) return FILE_NOTREAD;
    const int c = fgetc(stream);
    *character = static_cast<char>(c & 0xFF);
    if (feof(stream)) return FILE_EOF;
    if (ferror(stream)) return FILE_READERROR;
    return FILE_OK;
}

int32_t File::WriteChar(char character)
{
    if (!(flags & (FILE_WRITE | FILE_APPEND)) || !stream) return FILE_NOTWRITE;
    if (writeResult != FILE_OK) return FILE_WRITEERROR;
    errno = 0;
    fputc(static_cast<unsigned char>(character), stream);
    return ferror(stream) ? WriteFailed(*this) : FILE_OK;
}

int32_t File::Read16(void* buffer)
{
    return ReadBytes(2, buffer);
}

int32_t File::Read32(void* buffer)
{
    return ReadBytes(4, buffer);
}

int32_t File::Write16(uint16_t value)
{
    return WriteBytes(2, &value);
}

int32_t File::Write32(uint32_t value)
{
    return WriteBytes(4, &value);
}

// The newline stays in the buffer, and a longer line continues in the next call. A last line
// without a newline arrives together with the result 1, so the buffer must be used before
// stopping.
int32_t File::ReadLine(char* buffer)
{
    buffer[0] = '\0';
    if (!stream) return 1;
    if (!fgets(buffer, FILE_LINE_SIZE, stream)) buffer[0] = '\0';
    return feof(stream) ? 1 : 0;
}

int32_t File::WriteString(const char* text)
{
    if (!stream) return FILE_OK;
    if (writeResult != FILE_OK) return FILE_WRITEERROR;
    errno = 0;
    return fputs(text, stream) < 0 ? WriteFailed(*this) : FILE_OK;
}

void File::Seek(int32_t position)
{
    if (!stream) return;
    if (position == -1) SeekOf(stream, 0, SEEK_SET);
    else if (position == -2) SeekOf(stream, 0, SEEK_END);
    else SeekOf(stream, position, SEEK_SET);
}

int32_t File::Tell()
{
    const int64_t position = Tell64();
    // A position that 32 bits cannot hold is refused rather than wrapped into another one.
    return position > INT32_MAX ? -1 : static_cast<int32_t>(position);
}

int64_t File::Tell64()
{
    if (!stream) return -1;
    return TellOf(stream);
}

int32_t File::Seek64(int64_t position)
{
    if (!stream || position < 0) return FILE_READERROR;
    return SeekOf(stream, position, SEEK_SET) == 0 ? FILE_OK : FILE_READERROR;
}

int64_t File::Size()
{
    if (!stream) return -1;
    const int64_t here = TellOf(stream);
    if (here < 0 || SeekOf(stream, 0, SEEK_END) != 0) return -1;
    const int64_t size = TellOf(stream);
    SeekOf(stream, here, SEEK_SET);
    return size;
}

// Turns 1 only after a read has tried to go past the end: reading exactly 4 bytes of a 4-byte file
// still leaves 0.
int32_t File::EndOfFile()
{
    if (!stream) return 1;
    return feof(stream) ? 1 : 0;
}

// With ',' the line "ab,cd" gives "ab" and leaves "cd", then gives "cd" and leaves an empty line,
// and the third call returns 0. A trailing delimiter yields no empty token. Blanks before a ','
// stay in the token. The token buffer must be able to hold the whole line.
int32_t NextToken(char* line, char* token, char delimiter)
{
    char* start = line;
    while (*start == ' ' || *start == '\t') ++start;
    if (*start == '\n' || *start == '\0') {
        token[0] = '\0';
        return 0;
    }
    char* end = start;
    while (*end != '\0' && *end != delimiter && *end != '\t' && *end != '\n') ++end;
    const size_t length = static_cast<size_t>(end - start);
    memmove(token, start, length);
    token[length] = '\0';
    if (*end == '\n' || *end == '\0') {
        line[0] = '\0';
        return 1;
    }
    // Exactly one ending character is skipped, so ",x" gives an empty token and leaves "x".
    const char* rest = end + 1;
    size_t restLength = 0;
    while (rest[restLength] != '\0' && rest[restLength] != '\n') ++restLength;
    // Source and destination overlap within line, which rules out memcpy.
    memmove(line, rest, restLength);
    line[restLength] = '\0';
    return 1;
}

int32_t NextWord(char* line, char* word)
{
    // Leading blanks are skipped on each call, so a run of blanks separates words just as one does
    // and no empty word is returned with 1.
    return NextToken(line, word, ' ');
}
