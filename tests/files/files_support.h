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

#include <files/tiff_bytes.h>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <draw/image.h>
#include <engine/rerev.h>
#include <files/file.h>
#include <files/tiff_codec.h>
#include <platform/testing/testing.h>

#include "support/scratch_folder.h"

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

using zelvo::tiff::TiffBytes; // files/tiff_bytes.h

// What TiffCodec::Load printed and showed, with a fatal end caught.
struct Loaded {
    std::string out;  // standard output
    bool fatal = false;
    int boxes = 0;
};

// Loads path into image, catching fatal ends; what the reader printed and showed comes back.
inline Loaded LoadInto(const std::string& path, Image* image)
{
    zelvo::testing::ResetDesktop();
    CatchFatalEnds guard;
    Loaded result;
    testing::internal::CaptureStdout();
    try {
        TiffCodec codec;
        codec.Load(path.c_str(), image);
        EXPECT_EQ(codec.done, 1);
    } catch (const FatalEndReached&) {
        result.fatal = true;
    }
    result.out = testing::internal::GetCapturedStdout();
    result.boxes = static_cast<int>(zelvo::testing::MessageBoxes().size());
    return result;
}

inline Loaded LoadBytes(const std::vector<uint8_t>& bytes, Image* image)
{
    ScratchFolder folder;
    WriteBytes("in.tif", bytes);
    return LoadInto(folder.path() + "/in.tif", image);
}

inline std::vector<uint8_t> Colours(const Image& image)
{
    return std::vector<uint8_t>(image.pixels, image.pixels + static_cast<size_t>(image.width) * image.height * 3);
}

inline std::vector<uint8_t> AlphaPlane(const Image& image)
{
    return std::vector<uint8_t>(image.alpha, image.alpha + static_cast<size_t>(image.width) * image.height);
}

// n bytes of a ramp that never repeats a run: 1, 8, 15 ...
inline std::vector<uint8_t> Ramp(size_t n)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
    return b;
}


} // namespace files_test

#endif
