// file.h: the engine's one way to files on disk, with strict open rules and result codes.
//
//   File file;
//   if (file.Open("level.dat", FILE_READ | RANDOM) == FILE_NOTEXIST) { ... tell the user ... }
//   uint32_t raw;
//   if (file.Read32(&raw) == FILE_OK) value = order.ReadUL(raw);   // ByteOrder: byte_order.h
//   file.Close();
//
// Open turns the flags into a stream mode after testing that they make sense. A combination
// that cannot be right (APPEND with READ or WRITE, no READ/WRITE/APPEND at all, FILE_NOTOPEN,
// both or neither of RANDOM and SEQUENTIAL) is a programming error: its message goes to
// debug.txt and the process ends with exit code -1 (FatalEnd below). A missing file is logged
// and answered with FILE_NOTEXIST; the caller decides what to tell the user.
//
//   flags among READ WRITE APPEND AUTOCREATE LEAVEEOF    mode   missing file
//   APPEND                                              "a+"   FILE_NOTEXIST
//   APPEND AUTOCREATE                                   "a+"   created
//   APPEND LEAVEEOF (with or without AUTOCREATE)        "a"    as the two rows above
//   READ                                                "r"    FILE_NOTEXIST
//   READ WRITE                                          "r+"   FILE_NOTEXIST
//   READ WRITE AUTOCREATE                               "w+"   created; an existing file emptied
//   WRITE                                               "w"    FILE_NOTEXIST; existing emptied
//   WRITE AUTOCREATE                                    "w"    created; existing emptied
//   (each followed by "b" for RANDOM or "t" for SEQUENTIAL)
//
// Values pass through as raw bytes in the machine's order; ByteOrder converts them.
//
// Nothing a game wrote is lost on the way to the disk:
// - A File opened for writing only (FILE_WRITE without FILE_READ) writes into a temporary file
//   beside its target, which replaces the target at Close only when every write and the final
//   flush succeeded; until then, and whenever anything fails, the old file stays byte for byte.
//   A target that is a symbolic link has the file it points at replaced, not the link; an
//   existing file keeps its permissions. Files opened for reading and writing, and appends,
//   are written in place. A target that is not a regular file (a device) is written in place.
// - A file that cannot be opened is no fatal error: Open answers FILE_WRITEERROR for one that
//   cannot be created or opened for writing (a read-only folder, a folder, a link loop, a
//   missing folder), FILE_READERROR for one that exists but cannot be read, and debug.txt
//   names the file and the system's reason.
// - A write that did not reach the file (a full disk, a file-size limit) is an error of the
//   write that met it, or of Close, which flushes what is still buffered; every later write to
//   the same File answers FILE_WRITEERROR too, and debug.txt has one line.
// - Positions and sizes are 64-bit inside (Tell64, Seek64, Size); Tell answers -1 for a
//   position past what 32 bits hold.
//
// Decided here where the design leaves it open: a name of more than 99 characters is refused
// with a debug-log line and FILE_NOTEXIST (it is never cut into another file's name). On a
// closed File, ReadLine gives an empty line and 1, WriteString writes nothing, Seek does
// nothing, Tell gives -1 and EndOfFile gives 1. A negative size to ReadBytes or WriteBytes
// reads or writes nothing (FILE_READERROR, FILE_WRITEERROR); a size of 0 is FILE_OK.
#ifndef ZELVO_FILES_FILE_H
#define ZELVO_FILES_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>

// Open flags, combined by OR.
constexpr int32_t FILE_NOTOPEN = 1;     // state of a closed File; refused by Open
constexpr int32_t RANDOM = 2;           // untranslated stream ("b")
constexpr int32_t SEQUENTIAL = 4;       // text stream ("t")
constexpr int32_t FILE_READ = 8;
constexpr int32_t FILE_WRITE = 16;
constexpr int32_t FILE_APPEND = 32;
constexpr int32_t FILE_AUTOCREATE = 64; // write modes create a missing file
constexpr int32_t FILE_LEAVEEOF = 128;  // with FILE_APPEND: mode "a" without "+"

// Results of Open, Exists and the reads and writes.
constexpr int32_t FILE_OK = 0;
constexpr int32_t FILE_EOF = 1;
constexpr int32_t FILE_READERROR = 2;
constexpr int32_t FILE_WRITEERROR = 3;
constexpr int32_t FILE_NOTREAD = 4;
constexpr int32_t FILE_NOTWRITE = 5;
constexpr int32_t FILE_NOTEXIST = 6;
constexpr int32_t FILE_EXISTS = 7;

constexpr int FILE_NAME_SIZE = 100;  // 99 characters and the NUL
constexpr int FILE_LINE_SIZE = 500;  // ReadLine's buffer: 499 characters and the NUL

// The end of the process for a fatal file or format error (File::Open's impossible flags, a file
// that is not TIFF, an unsupported TIFF save): the caller has already written its message;
// FatalEnd ends the process with exit code -1. A harness that must keep running (a fuzz
// target) may install a handler that leaves by throwing; when a handler returns, or none is
// set, the process exits with -1.
typedef void (*FatalEndHandler)();
void SetFatalEndHandler(FatalEndHandler handler);
[[noreturn]] void FatalEnd();

class File {
public:
    int32_t flags;              // flags of the open stream; FILE_NOTOPEN when none is open
    char name[FILE_NAME_SIZE];  // the name given to that Open
    FILE* stream;               // the open stream, or null
    std::string temporary;      // write-only Files: the file written, renamed over `replaced` at Close
    std::string replaced;       // the file that temporary replaces (a link's target)
    int32_t writeResult;        // FILE_WRITEERROR once a write did not reach the file, else FILE_OK

    File();
    File(const char* name, int32_t flags);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int32_t Open(const char* name, int32_t flags);
    int32_t Exists(const char* name);
    // Flushes and closes; a write-only File's temporary file then replaces its target. FILE_OK,
    // or FILE_WRITEERROR when something written did not reach the file (the target is then
    // left as it was). A closed File answers FILE_OK.
    int32_t Close();

    int32_t ReadBytes(int32_t size, void* buffer);
    int32_t WriteBytes(int32_t size, const void* buffer);
    int32_t ReadChar(char* character);
    int32_t WriteChar(char character);
    int32_t Read16(void* buffer);
    int32_t Read32(void* buffer);
    int32_t Write16(uint16_t value);
    int32_t Write32(uint32_t value);

    // Reads one line of at most 499 characters into a buffer of FILE_LINE_SIZE; 1 when the
    // end of the file was reached on the way.
    int32_t ReadLine(char* buffer);
    int32_t WriteString(const char* text);
    void Seek(int32_t position);  // -1: start of the file, -2: its end, else this byte offset
    int32_t Tell();               // -1 on a closed File or past 2^31 - 1
    int32_t EndOfFile();

    // 64-bit positions: Tell64 gives -1 on a closed File; Seek64 answers FILE_OK or
    // FILE_READERROR; Size is the length of the file (-1 when it cannot be told).
    int64_t Tell64();
    int32_t Seek64(int64_t position);
    int64_t Size();
};

// The line tokenizer for text read with ReadLine. Cuts the next token from the front of line
// (changed in place): blanks and tabs are skipped first, the token ends at the delimiter, a
// tab, a newline or the end; the newline never survives a cut. 1 when a token was cut (an
// empty one between two delimiters counts), 0 when the line held none.
int32_t NextToken(char* line, char* token, char delimiter);
int32_t NextWord(char* line, char* word);

#endif
