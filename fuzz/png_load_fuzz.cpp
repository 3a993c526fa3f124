// Fuzz target: PngCodec::Load on any bytes, through a file in a temporary folder, then Save of
// what loaded and a load of that again. Whatever loads must be as large as it says.
#include <cstdint>
#include <cstdlib>

#include <files/png_codec.h>

#include "input_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::SetUpInputFile("png", "png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzing::WriteInputFile(data, size)) return 0;
    Image image;
    PngCodec codec;
    try {
        codec.Load(fuzzing::InputPath().c_str(), &image);
    } catch (const fuzzing::FatalEndReached&) {
    }
    if (codec.done) {
        if (image.width != codec.width || image.height != codec.height || !(image.format & IMG_32BIT)) abort();
        const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
        volatile uint8_t last = image.pixels[count * 3 - 1];
        last = static_cast<uint8_t>(last + image.alpha[count - 1]);
        PngCodec saver;
        const std::string copy = fuzzing::InputPath() + ".out.png";
        saver.Save(copy.c_str(), &image);
        Image again;
        PngCodec reader;
        reader.Load(copy.c_str(), &again);
        if (!saver.done || !reader.done || again.width != image.width || again.height != image.height) abort();
    }
    fuzzing::AfterInput();
    return 0;
}
