// Fuzz target: TiffCodec::Load on any bytes, through a file in a temporary folder (the reader
// only takes file names). Fatal ends (not a TIFF file, an unknown mode) are what the reader
// does with such input; the handler turns them into a return so the run goes on. Message
// boxes are answered without being shown, and standard output goes nowhere.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <draw/image.h>
#include <files/tiff_codec.h>
#include <platform/testing.h>

namespace {

struct FatalEndReached {};
std::string path;

void QuietDesktop()
{
    zelvo::testing::ResetDesktop();
    zelvo::testing::SetFaultPlan("MessageBoxA=1");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ZELVO_DEVICE", "headless", 1);
    SetFatalEndHandler([] { throw FatalEndReached{}; });
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(folder) + "/zelvo-tiff-fuzz-" + std::to_string(getpid()) + ".tif";
    atexit([] { remove(path.c_str()); });
    if (!freopen("/dev/null", "w", stdout)) return 0;
    QuietDesktop();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size) fwrite(data, 1, size, file);
    fclose(file);
    Image image;
    try {
        TiffCodec codec;
        codec.Load(path.c_str(), &image);
    } catch (const FatalEndReached&) {
    }
    // Whatever loaded must be as large as it says.
    if (image.pixels) {
        volatile uint8_t sum = 0;
        const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3;
        for (size_t i = 0; i < bytes; i += 4093) sum = static_cast<uint8_t>(sum + image.pixels[i]);
        sum = static_cast<uint8_t>(sum + image.pixels[bytes - 1]);
    }
    if (zelvo::testing::MessageBoxes().size() > 1000) QuietDesktop();
    return 0;
}
