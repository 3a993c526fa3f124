// files_support.h: helpers for the file and TIFF tests: fixture bytes, a TIFF file built entry by
// entry (for files no tool writes), the 5-6-5 pixel format, and fatal ends caught in process.
#ifndef ZELVO_TESTS_FILES_FILES_SUPPORT_H
#define ZELVO_TESTS_FILES_FILES_SUPPORT_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <engine/rerev.h>
#include <files/file.h>

namespace files_test {

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Fixture(const std::string& name)
{
    return std::string(ZELVO_FIXTURES_DIR) + "/tiff/" + name;
}

inline void UsePixelFormat565()
{
    redMask = 0xF800;
    greenMask = 0x07E0;
    blueMask = 0x001F;
    redShift = 11;
    greenShift = 5;
    blueShift = 0;
    redBits = 5;
    greenBits = 6;
    blueBits = 5;
}

// Runs the check in a child process as an ordinary user (root's would pass every permission
// test): 0 when it held, 1 when not, 3 when the user could not be changed, 128 + N when signal
// N ended it.
template <class Check>
int InChildProcess(Check check)
{
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        alarm(5); // a check that blocks ends here instead of hanging the test
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Premultiplied colour made straight, as the reader does for associated alpha:
// c' = min(255, (c x 255 + a / 2) / a), and 0 where a is 0.
inline std::vector<uint8_t> Straight(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& alpha)
{
    std::vector<uint8_t> out(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i) {
        const unsigned a = alpha[i / 3];
        out[i] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (rgb[i] * 255u + a / 2) / a));
    }
    return out;
}

// A fatal end inside the block comes back as a thrown FatalEndReached instead of the end of the
// test process (the handler is what a fuzz target installs too).
struct FatalEndReached {};
class CatchFatalEnds {
public:
    CatchFatalEnds() { SetFatalEndHandler([] { throw FatalEndReached{}; }); }
    ~CatchFatalEnds() { SetFatalEndHandler(nullptr); }
};

// A TIFF file put together entry by entry: header, data blocks in the order appended, then one
// directory (entries as given, not sorted) and the next-directory offset.
class TiffBytes {
public:
    explicit TiffBytes(bool bigEndian = false) : big_(bigEndian)
    {
        bytes.push_back(big_ ? 'M' : 'I');
        bytes.push_back(big_ ? 'M' : 'I');
        Put16(42);
        Put32(0); // directory offset, set by Finish
    }

    uint32_t Append(const std::vector<uint8_t>& data)
    {
        const uint32_t at = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), data.begin(), data.end());
        return at;
    }
    uint32_t AppendShorts(const std::vector<uint16_t>& values)
    {
        const uint32_t at = static_cast<uint32_t>(bytes.size());
        for (uint16_t v : values) Put16(v);
        return at;
    }
    uint32_t AppendLongs(const std::vector<uint32_t>& values)
    {
        const uint32_t at = static_cast<uint32_t>(bytes.size());
        for (uint32_t v : values) Put32(v);
        return at;
    }

    // type 3 SHORT, 4 LONG; a single SHORT goes into the first two bytes of the value field.
    void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
    {
        entries_.push_back({tag, type, count, value});
    }
    void Short(uint16_t tag, uint32_t value) { Entry(tag, 3, 1, value); }
    void Long(uint16_t tag, uint32_t value) { Entry(tag, 4, 1, value); }

    // A plain RGB directory for one strip of 8-bit samples at stripAt.
    void Rgb8(uint32_t width, uint32_t height, uint32_t stripAt)
    {
        const uint32_t bits = AppendShorts({8, 8, 8});
        Short(256, width);
        Short(257, height);
        Entry(258, 3, 3, bits);
        Short(259, 1);
        Short(262, 2);
        Long(273, stripAt);
        Short(277, 3);
        Short(278, height);
        Long(279, width * height * 3);
    }

    std::vector<uint8_t> Finish(uint32_t next = 0)
    {
        if (bytes.size() & 1) bytes.push_back(0);
        directoryAt = static_cast<uint32_t>(bytes.size());
        Set32(4, directoryAt);
        Put16(static_cast<uint16_t>(entries_.size()));
        for (const EntryData& e : entries_) {
            Put16(e.tag);
            Put16(e.type);
            Put32(e.count);
            if (e.type == 3 && e.count == 1) {
                Put16(static_cast<uint16_t>(e.value));
                Put16(0);
            } else {
                Put32(e.value);
            }
        }
        Put32(next);
        return bytes;
    }

    std::vector<uint8_t> bytes;
    uint32_t directoryAt = 0;

private:
    struct EntryData {
        uint16_t tag, type;
        uint32_t count, value;
    };
    void Put16(uint16_t v)
    {
        if (big_) bytes.insert(bytes.end(), {uint8_t(v >> 8), uint8_t(v)});
        else bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
    }
    void Put32(uint32_t v)
    {
        const size_t at = bytes.size();
        bytes.resize(at + 4);
        Set32(at, v);
    }
    void Set32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(big_ ? v >> (24 - 8 * i) : v >> (8 * i));
    }
    bool big_;
    std::vector<EntryData> entries_;
};

} // namespace files_test

#endif
