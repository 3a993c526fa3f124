// input_file.h: what the fuzz targets of the file readers share. The readers only take file
// names, so each input goes through a file of its own in a temporary folder. A reader's fatal
// end (what it does with a file it cannot read) becomes an exception the target catches, so
// the run goes on; message boxes are answered without being shown, and forgotten after each
// input.
#ifndef ZELVO_FUZZ_INPUT_FILE_H
#define ZELVO_FUZZ_INPUT_FILE_H

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <files/file.h>
#include <platform/testing/testing.h>

namespace fuzzing {

struct FatalEndReached {};

inline std::string& InputPath()
{
    static std::string path;
    return path;
}

// A fresh desktop whose message boxes never show. Run before every input, so that nothing the
// platform records (the message boxes shown) outlives the input: the fuzzer's leak checks
// then see every input on its own.
inline void QuietDesktop()
{
    zelvo::testing::ResetDesktop();
    zelvo::testing::SetFaultPlan("MessageBoxA=1");
}

// Once, from LLVMFuzzerInitialize: names the input file ("wav" gives zelvo-wav-fuzz-PID.wav).
inline void SetUpInputFile(const std::string& kind, const std::string& extension)
{
    setenv("ZELVO_DEVICE", "headless", 1);
    SetFatalEndHandler([] { throw FatalEndReached{}; });
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    InputPath() = std::string(folder) + "/zelvo-" + kind + "-fuzz-" + std::to_string(getpid()) + "." + extension;
    atexit([] { remove(InputPath().c_str()); });
    QuietDesktop();
}

// Writes one input to the file, on a fresh desktop; false when it cannot be written.
inline bool WriteInputFile(const uint8_t* data, size_t size)
{
    QuietDesktop();
    FILE* file = fopen(InputPath().c_str(), "wb");
    if (!file) return false;
    if (size) fwrite(data, 1, size, file);
    fclose(file);
    return true;
}

// After every input: what the platform recorded for it is let go.
inline void AfterInput()
{
    zelvo::testing::ResetDesktop();
}

} // namespace fuzzing

#endif
