// Fuzz target: TiffCodec::Load on any bytes, through a file in a temporary folder (the reader
// only takes file names). Fatal ends (not a TIFF file, an unknown mode) are what the reader
// does with such input; the handler turns them into a return so the run goes on. Message
// boxes are answered without being shown, and standard output goes nowhere.
#include <cstdint>
#include <cstdlib>

#include <draw/image.h>
#include <files/tiff_codec.h>

#include "input_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::SetUpInputFile("tiff", "tif");
    if (!freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzing::WriteInputFile(data, size)) return 0;
    Image image;
    try {
        TiffCodec codec;
        codec.Load(fuzzing::InputPath().c_str(), &image);
    } catch (const fuzzing::FatalEndReached&) {
    }
    // Whatever loaded must be as large as it says.
    if (image.pixels) {
        volatile uint8_t sum = 0;
        const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3;
        for (size_t i = 0; i < bytes; i += 4093) sum = static_cast<uint8_t>(sum + image.pixels[i]);
        sum = static_cast<uint8_t>(sum + image.pixels[bytes - 1]);
    }
    fuzzing::AfterInput();
    return 0;
}
