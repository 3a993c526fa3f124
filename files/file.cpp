/*
 * Wraps a stdio stream in a File object that checks how it is opened and reports results as codes.
 * Open tests the flags, builds the mode string, closes the earlier stream and only then opens the
 * new one; flags and stream together record whether a file is open, and the transfer methods
 * consult them before touching the stream. Impossible requests go through Fatal, which logs and
 * then ends the process or lets an installed handler throw. The tokenizer at the end works on
 * plain text buffers and shares no state with File.
 */
#include "file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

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

File::File() : flags(FILE_NOTOPEN), stream(nullptr)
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

// Each refusal comes before Close, so a call that returns FILE_NOTEXIST leaves an earlier stream
// open with its name and flags unchanged.
int32_t File::Open(const char* fileName, int32_t openFlags)
{
    if (strlen(fileName) >= FILE_NAME_SIZE) {
        // Cutting the name would open some other file.
        Log("File::Open: File name longer than 99 characters.\n");
        return FILE_NOTEXIST;
    }

    // Room for the longest mode, such as "r+b", and its NUL.
    char mode[4] = "";
    if (openFlags & FILE_APPEND) {
        if (openFlags & FILE_READ) Fatal("File::Open: Cannot open file in both APPEND and READ modes.\n");
        if (openFlags & FILE_WRITE) Fatal("File::Open: Cannot open file in both APPEND and WRITE modes.\n");
        strcat(mode, "a");
        // fopen would create a missing file in mode "a", so its absence has to be found out
        // beforehand. The same holds for "w" below.
        if (!(openFlags & FILE_AUTOCREATE) && Exists(fileName) == FILE_NOTEXIST) {
            Log("File::Open: File does not exist for append. (Use FILE_AUTOCREATE if desired)\n");
            return FILE_NOTEXIST;
        }
        // The "+" does not open the way to ReadBytes or ReadChar: they test flags for FILE_READ,
        // which cannot be combined with FILE_APPEND, and answer FILE_NOTREAD.
        if (!(openFlags & FILE_LEAVEEOF)) strcat(mode, "+");
    } else {
        if (openFlags & FILE_LEAVEEOF) Log("File::Open: (Warning only) FILE_LEAVEEOF only has meaning with FILE_APPEND.\n");
        const bool read = openFlags & FILE_READ;
        const bool write = openFlags & FILE_WRITE;
        const bool create = openFlags & FILE_AUTOCREATE;
        if (read && write) {
            if (create) {
                strcat(mode, "w+");
            } else if (Exists(fileName) == FILE_NOTEXIST) {
                Log("File::Open: File does not exist for read/write. (Use FILE_AUTOCREATE if desired)\n");
                return FILE_NOTEXIST;
            } else {
                strcat(mode, "r+");
            }
        } else if (read) {
            if (create) Log("File::Open: (Warning only) FILE_AUTOCREATE has no meaning when using FILE_READ without FILE_APPEND or FILE_WRITE.\n");
            if (Exists(fileName) == FILE_NOTEXIST) {
                Log("File::Open: File does not exist for read.\n");
                return FILE_NOTEXIST;
            }
            strcat(mode, "r");
        } else if (write) {
            if (!create && Exists(fileName) == FILE_NOTEXIST) {
                Log("File::Open: File does not exist for write (Use FILE_AUTOCREATE is desired).\n");
                return FILE_NOTEXIST;
            }
            strcat(mode, "w");
        } else {
            Fatal("File::Open: Must open file using FILE_APPEND, FILE_READ, or FILE_WRITE.\n");
        }
    }

    // If this bit were stored in flags, Close would take the File for closed and skip fclose.
    if (openFlags & FILE_NOTOPEN) Fatal("File::Open: Cannot open a file using FILE_NOTOPEN command!!\n");

    const bool random = openFlags & RANDOM;
    const bool sequential = openFlags & SEQUENTIAL;
    if (random && sequential) Fatal("File::Open: Cannot open in SEQUENTIAL and RANDOM access modes.\n");
    if (random) strcat(mode, "b");
    else if (sequential) strcat(mode, "t");
    else Fatal("File::Open: Must open in SEQUENTIAL or RANDOM access mode.\n");

    // An open stream is closed before the new one takes its place, so none is ever lost.
    Close();
    strcpy(name, fileName);
    flags = openFlags;
    stream = fopen(name, mode);
    if (!stream) {
        // Reset before Fatal, so that if a handler throws, the File already counts as closed and
        // its destructor does nothing to the null stream.
        flags = FILE_NOTOPEN;
        Fatal("File::Open: Unable to open file (reason unknown)\n");
    }
    return FILE_OK;
}

// Only a readable regular file exists. Anything else is taken as missing, as the callers
// expect, and debug.txt says why when the name is there: opening a FIFO would wait for a
// writer for ever, a folder opens but cannot be read, and an unreadable file is no missing one.
int32_t File::Exists(const char* fileName)
{
    char line[400];
    struct stat about;
    if (stat(fileName, &about) != 0) {
        // These two errors mean that the name or a folder on its path is not there, the ordinary
        // missing file, which the caller reports; other errors are logged here.
        if (errno != ENOENT && errno != ENOTDIR) {
            snprintf(line, sizeof line, "File::Exists: %s cannot be looked at (%s); taken as missing.\n", fileName,
                     strerror(errno));
            Log(line);
        }
        return FILE_NOTEXIST;
    }
    if (!S_ISREG(about.st_mode)) {
        snprintf(line, sizeof line, "File::Exists: %s is not a regular file; taken as missing.\n", fileName);
        Log(line);
        return FILE_NOTEXIST;
    }
    FILE* probe = fopen(fileName, "r");
    if (!probe) {
        snprintf(line, sizeof line, "File::Exists: %s exists but cannot be read (%s); taken as missing.\n", fileName,
                 strerror(errno));
        Log(line);
        return FILE_NOTEXIST;
    }
    fclose(probe);
    return FILE_EXISTS;
}

// May be called repeatedly: the reset below makes a second call, or the destructor after an
// explicit Close, do nothing.
void File::Close()
{
    if (!(flags & FILE_NOTOPEN) && stream) {
        fflush(stream);
        fclose(stream);
    }
    stream = nullptr;
    flags = FILE_NOTOPEN;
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
    if (size == 0) return FILE_OK;
    return fwrite(buffer, static_cast<size_t>(size), 1, stream) == 1 ? FILE_OK : FILE_WRITEERROR;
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
    fputc(static_cast<unsigned char>(character), stream);
    // The stream's error mark stays set, so after one failed write later calls report
    // FILE_WRITEERROR too.
    return ferror(stream) ? FILE_WRITEERROR : FILE_OK;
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
    if (stream) fputs(text, stream);
    return FILE_OK;
}

// A successful fseek clears the end-of-file mark, so EndOfFile gives 0 again afterwards. On a
// stream opened with "+", C requires a seek or flush between a write and a following read.
void File::Seek(int32_t position)
{
    if (!stream) return;
    if (position == -1) fseek(stream, 0, SEEK_SET);
    else if (position == -2) fseek(stream, 0, SEEK_END);
    else fseek(stream, position, SEEK_SET);
}

int32_t File::Tell()
{
    if (!stream) return -1;
    return static_cast<int32_t>(ftell(stream));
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
