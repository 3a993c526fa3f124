// Fuzz target: SoundX::LoadWav on any bytes, through a file in a temporary folder (the reader
// only takes file names). A malformed header ends the program, which is what the reader does
// with such input; the handler turns that end into a return so the run goes on. Message boxes
// are answered without being shown.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <files/file.h>
#include <platform/testing.h>
#include <sound/soundx.h>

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
    path = std::string(folder) + "/zelvo-wav-fuzz-" + std::to_string(getpid()) + ".wav";
    atexit([] { remove(path.c_str()); });
    QuietDesktop();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size) fwrite(data, 1, size, file);
    fclose(file);
    SoundX sound;
    try {
        sound.LoadWav(path.c_str());
        // A second load into the same sound frees the first block and keeps the rules.
        sound.LoadWav(path.c_str());
    } catch (const FatalEndReached&) {
    }
    // What loaded must be as large as it says, and a frame count must fit the block.
    if (sound.data && sound.byteCount > 0) {
        volatile uint8_t sum = sound.data[0];
        sum = static_cast<uint8_t>(sum + sound.data[sound.byteCount - 1]);
    }
    const int64_t frameBytes = static_cast<int64_t>(sound.sampleBits / 8) * sound.channels;
    if (static_cast<int64_t>(sound.frameCount) * frameBytes > sound.byteCount) abort();
    sound.Shorten(sound.duration / 2);
    if (static_cast<int64_t>(sound.frameCount) * frameBytes > sound.byteCount) abort();
    if (sound.data && sound.byteCount > 0) {
        volatile uint8_t last = sound.data[sound.byteCount - 1];
        (void)last;
    }
    if (zelvo::testing::MessageBoxes().size() > 1000) QuietDesktop();
    return 0;
}
