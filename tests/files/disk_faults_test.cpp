// Files on a disk that fails: a full disk (a file-size limit, or /dev/full), paths that cannot
// be written, links, and files past what 32 bits can address. Nothing a game had on disk may be
// lost, every failure comes back as a result with a debug.txt line, and the game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <draw/image.h>
#include <engine/debug_log.h>
#include <files/file.h>
#include <files/tiff_codec.h>

#include "files_support.h"
#include "support/scratch_folder.h"

namespace {

using files_test::ReadBytes;

// The file-size limit stands in for a full disk: writes past `bytes` fail with EFBIG (the
// signal the kernel would send is ignored, as a game's would have to be for it to go on).
class DiskFullAt {
public:
    explicit DiskFullAt(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        signalBefore_ = signal(SIGXFSZ, SIG_IGN);
    }
    ~DiskFullAt()
    {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, signalBefore_);
    }

private:
    rlimit before_{};
    void (*signalBefore_)(int) = SIG_DFL;
};

void MakePicture(Image& image, int32_t size, uint8_t seed)
{
    image.Create(size, size, IMG_32BIT);
    for (int32_t i = 0; i < size * size * 3; ++i) image.pixels[i] = static_cast<uint8_t>(i * 7 + seed);
}

bool SaveTiff(const char* name, int32_t size, uint8_t seed)
{
    Image image;
    MakePicture(image, size, seed);
    TiffCodec codec;
    codec.mode = TIFF_RGB;
    codec.bitDepth = 8;
    codec.Save(name, &image);
    return codec.done == 1;
}

// Writes `bytes` bytes through a write-only File; true when every step said FILE_OK.
bool WriteThroughFile(const char* name, size_t bytes, char fill)
{
    File file;
    if (file.Open(name, FILE_WRITE | FILE_AUTOCREATE | RANDOM) != FILE_OK) return false;
    const std::vector<char> data(bytes, fill);
    const bool written = file.WriteBytes(static_cast<int32_t>(bytes), data.data()) == FILE_OK;
    return file.Close() == FILE_OK && written;
}

// The names in the current folder other than debug.txt: no temporary file may be left behind.
std::vector<std::string> FolderNames()
{
    std::vector<std::string> names;
    DIR* folder = opendir(".");
    while (dirent* entry = readdir(folder)) {
        const std::string n = entry->d_name;
        if (n != "." && n != ".." && n != "debug.txt") names.push_back(n);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

struct Writer {
    const char* name;
    std::function<bool()> writeOld;   // makes "target" as it was before
    std::function<bool()> writeNew;   // the write that meets the full disk
};

const std::vector<Writer>& Writers()
{
    static const std::vector<Writer> writers = {
        {"TiffCodec::Save", [] { return SaveTiff("target", 64, 1); }, [] { return SaveTiff("target", 128, 2); }},
        {"File write-only", [] { return WriteThroughFile("target", 3000, 'o'); },
         [] { return WriteThroughFile("target", 20000, 'n'); }},
        // Small enough to stay in the stream's buffer: the failure shows only at Close.
        {"File write-only, buffered", [] { return WriteThroughFile("target", 3000, 'o'); },
         [] { return WriteThroughFile("target", 2500, 'n'); }},
    };
    return writers;
}

TEST(FullDisk, AFailedWriteLeavesTheOldFileByteForByte)
{
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        ScratchFolder folder;
        debugLog.OpenLog("debug.txt");
        ASSERT_TRUE(w.writeOld());
        const std::vector<uint8_t> old = ReadBytes("target");
        bool wrote = true;
        {
            DiskFullAt full(std::string(w.name).find("buffered") != std::string::npos ? 2000 : 4096);
            wrote = w.writeNew();
        }
        EXPECT_FALSE(wrote);
        EXPECT_EQ(ReadBytes("target"), old);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"target"});
        EXPECT_NE(folder.Read("debug.txt").find("target: writing failed"), std::string::npos) << folder.Read("debug.txt");
        EXPECT_NE(folder.Read("debug.txt").find("File too large"), std::string::npos) << folder.Read("debug.txt");
        // With room again the same write goes through.
        EXPECT_TRUE(w.writeNew());
        EXPECT_NE(ReadBytes("target"), old);
    }
}

TEST(FullDisk, AWriteOnlyFileReplacesItsTargetOnlyAtClose)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    files_test::WriteBytes("high.score", {'o', 'l', 'd'});
    ASSERT_EQ(chmod("high.score", 0640), 0);
    ASSERT_EQ(symlink("high.score", "link"), 0);
    File file;
    ASSERT_EQ(file.Open("link", FILE_WRITE | RANDOM), FILE_OK);
    EXPECT_EQ(file.WriteBytes(3, "new"), FILE_OK);
    // Until Close the old file is whole, so a game that ends here loses nothing.
    EXPECT_EQ(ReadBytes("high.score"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(file.Close(), FILE_OK);
    EXPECT_EQ(ReadBytes("high.score"), (std::vector<uint8_t>{'n', 'e', 'w'}));
    struct stat about;
    ASSERT_EQ(lstat("link", &about), 0);
    EXPECT_TRUE(S_ISLNK(about.st_mode)) << "the link was replaced instead of its target";
    ASSERT_EQ(stat("high.score", &about), 0);
    EXPECT_EQ(about.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"high.score", "link"}));
    EXPECT_EQ(folder.Read("debug.txt"), "");
}

TEST(FullDisk, InPlaceWritesAndTheLastFlushReportTheirFailure)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    struct Case {
        const char* what;
        std::function<int32_t(File&)> write;
    };
    const Case cases[] = {
        {"WriteBytes", [](File& f) { return f.WriteBytes(5, "abcde"); }},
        {"WriteString", [](File& f) { return f.WriteString("abcde"); }},
        {"WriteChar", [](File& f) { return f.WriteChar('a'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        File file;
        // A device is written in place; its buffered bytes fail when Close flushes them.
        ASSERT_EQ(file.Open("/dev/full", FILE_WRITE | FILE_AUTOCREATE | RANDOM), FILE_OK);
        EXPECT_EQ(c.write(file), FILE_OK);
        EXPECT_EQ(file.Close(), FILE_WRITEERROR);
        EXPECT_EQ(file.flags, FILE_NOTOPEN);
    }
    // Once a write failed, every later one answers so too.
    File file;
    ASSERT_EQ(file.Open("/dev/full", FILE_WRITE | FILE_AUTOCREATE | RANDOM), FILE_OK);
    const std::vector<char> big(100000, 'x');
    EXPECT_EQ(file.WriteBytes(static_cast<int32_t>(big.size()), big.data()), FILE_WRITEERROR);
    EXPECT_EQ(file.WriteString("more"), FILE_WRITEERROR);
    EXPECT_EQ(file.Close(), FILE_WRITEERROR);
    EXPECT_NE(folder.Read("debug.txt").find("File::Close: /dev/full: writing failed - the file is incomplete (No space left on device)."),
              std::string::npos);
    // A closed File has nothing to lose.
    EXPECT_EQ(file.Close(), FILE_OK);
}

struct Unwritable {
    const char* what;
    const char* path;
    const char* reason; // the system's words in the debug.txt line
    bool ordinaryUser;  // root writes into read-only folders: the check runs as another user
};

TEST(UnwritablePath, OpenAndSaveAnswerTheirFailureAndTheGameGoesOn)
{
    const Unwritable cases[] = {
        {"read-only folder", "locked/save.dat", "Permission denied", true},
        {"a folder", "folder", "Is a directory", false},
        {"a link loop", "loop", "Too many levels of symbolic links", false},
        {"a missing folder", "missing/save.dat", "No such file or directory", false},
        {"a read-only file opened to read and write", "readonly.dat", "Permission denied", true},
        // Written beside it and renamed over it, a read-only file would be replaced all the same.
        {"a read-only file opened to write", "readonly.dat", "Permission denied", true},
    };
    for (const Unwritable& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
        ASSERT_EQ(mkdir("locked", 0555), 0);
        ASSERT_EQ(mkdir("folder", 0777), 0);
        ASSERT_EQ(symlink("loop2", "loop"), 0);
        ASSERT_EQ(symlink("loop", "loop2"), 0);
        files_test::WriteBytes("readonly.dat", {'k', 'e', 'e', 'p'});
        ASSERT_EQ(chmod("readonly.dat", 0444), 0);
        files_test::WriteBytes("debug.txt", {});
        ASSERT_EQ(chmod("debug.txt", 0666), 0);
        debugLog.OpenLog("debug.txt");
        const std::string path = c.path;
        const bool readWrite = std::string(c.what).find("read and write") != std::string::npos;
        const auto check = [&] {
            File file;
            const int32_t flags = readWrite ? FILE_READ | FILE_WRITE | RANDOM : FILE_WRITE | FILE_AUTOCREATE | RANDOM;
            if (file.Open(c.path, flags) != FILE_WRITEERROR || file.flags != FILE_NOTOPEN) return false;
            if (readWrite) return true;
            return !SaveTiff(c.path, 8, 3);
        };
        const int result = c.ordinaryUser ? files_test::InChildProcess(check) : (check() ? 0 : 1);
        EXPECT_EQ(result, 0);
        debugLog.CloseLog();
        const std::string log = folder.Read("debug.txt");
        EXPECT_NE(log.find(std::string("File::Open: ") + c.path + ": unable to open the file for writing (" + c.reason + ")."),
                  std::string::npos)
            << log;
        EXPECT_EQ(ReadBytes("readonly.dat"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    }
}

// A file of 4 GiB and 64 bytes: 32-bit positions would wrap to 64.
TEST(LargeFile, PositionsPast32BitsAreNeverWrapped)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    const int64_t size = (int64_t{1} << 32) + 64;
    const int fd = open("big.bin", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    const bool sparse = ftruncate(fd, size) == 0;
    close(fd);
    if (!sparse) GTEST_SKIP() << "this file system makes no file of 4 GiB";
    File file;
    ASSERT_EQ(file.Open("big.bin", FILE_READ | RANDOM), FILE_OK);
    EXPECT_EQ(file.Size(), size);
    file.Seek(-2);
    EXPECT_EQ(file.Tell64(), size);
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(file.Seek64(size - 4), FILE_OK);
    uint32_t last = 1;
    EXPECT_EQ(file.Read32(&last), FILE_OK);
    EXPECT_EQ(last, 0u);
    file.Seek(64);
    EXPECT_EQ(file.Tell(), 64);
    file.Close();
    unlink("big.bin");
}

} // namespace
