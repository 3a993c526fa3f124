// Fuzz target: TiffCodec::Load and LoadImage on any bytes, through a file in a temporary folder
// (the reader only takes file names), and the picture prepared for every purpose. Fatal ends
// (not a TIFF file, an unknown mode) are what the reader does with such input; the handler
// turns them into a return so the run goes on. Message boxes are answered without being shown,
// and standard output goes nowhere. fuzz/tiff_load_fuzz.dict holds the format's tag numbers.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <draw/image.h>
#include <engine/rerev.h>
#include <files/tiff_codec.h>

#include "input_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::SetUpInputFile("tiff", "tif");
    if (!freopen("/dev/null", "w", stdout)) return 0;
    // The 5-6-5 display format the pictures are prepared for.
    redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
    redShift = 11, greenShift = 5, blueShift = 0;
    redBits = 5, greenBits = 6, blueBits = 5;
    return 0;
}

namespace {

// The picture size the first directory declares, 0 when it cannot be told. Inputs that declare
// more than MOST_PIXELS (256 x 256) are passed over: making and clearing such a picture is
// nearly all the time they take (up to 2^26 pixels load), no decoder needs one to reach its
// paths, and the reader's size limits have their own tests.
constexpr uint64_t MOST_PIXELS = uint64_t{1} << 16;
constexpr size_t MOST_PREPARED = 4096;

uint64_t DeclaredPixels(const uint8_t* data, size_t size)
{
    if (size < 8) return 0;
    const bool big = data[0] != 'I' || data[1] != 'I';
    const auto u16 = [&](size_t at) { return big ? uint32_t(data[at] << 8 | data[at + 1]) : uint32_t(data[at] | data[at + 1] << 8); };
    const auto u32 = [&](size_t at) { return big ? (u16(at) << 16 | u16(at + 2)) : (u16(at) | u16(at + 2) << 16); };
    const uint64_t directory = u32(4);
    if (directory + 2 > size) return 0;
    const uint32_t entries = u16(static_cast<size_t>(directory));
    uint64_t width = 0, height = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint64_t at = directory + 2 + 12 * uint64_t{i};
        if (at + 12 > size) break;
        const uint32_t tag = u16(at), type = u16(at + 2);
        const uint64_t value = type == 3 && u32(at + 4) == 1 ? u16(at + 8) : u32(at + 8); // as the reader takes it
        if (tag == 256) width = value;
        if (tag == 257) height = value;
    }
    return width * height;
}

// Whatever loaded must be as large as it says.
void Touch(const Image& image)
{
    if (!image.pixels) return;
    const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                         static_cast<size_t>(image.format & IMG_16BIT ? 2 : 3);
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < bytes; i += 4093) sum = static_cast<uint8_t>(sum + image.pixels[i]);
    sum = static_cast<uint8_t>(sum + image.pixels[bytes - 1]);
    if (image.alpha) sum = static_cast<uint8_t>(sum + image.alpha[static_cast<size_t>(image.width) * image.height - 1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (DeclaredPixels(data, size) > MOST_PIXELS) return 0;
    if (!fuzzing::WriteInputFile(data, size)) return 0;
    const char* path = fuzzing::InputPath().c_str();
    Image loaded;
    try {
        TiffCodec codec;
        codec.Load(path, &loaded);
    } catch (const fuzzing::FatalEndReached&) {
    }
    Touch(loaded);
    // Preparing is the same work for every pixel: small pictures reach all of it, and only
    // they are prepared, here for each purpose from copies of what Load made ...
    const size_t pixels = static_cast<size_t>(loaded.width) * static_cast<size_t>(loaded.height);
    if (!loaded.pixels || !(loaded.format & IMG_32BIT) || pixels > MOST_PREPARED) {
        fuzzing::AfterInput();
        return 0;
    }
    for (int32_t purpose = DRAW_SOLID; purpose <= DRAW_ADDITIVE; ++purpose) {
        Image copy;
        copy.Create(loaded.width, loaded.height, loaded.format);
        if (!copy.pixels || (loaded.alpha && !copy.alpha)) break;
        memcpy(copy.pixels, loaded.pixels, pixels * 3);
        if (loaded.alpha) memcpy(copy.alpha, loaded.alpha, pixels);
        copy.SetPurpose(purpose);
        Touch(copy);
    }
    // ... and through LoadImage itself, for a purpose the input chooses.
    Image prepared;
    try {
        TiffCodec().LoadImage(path, &prepared, DRAW_SOLID + static_cast<int32_t>(size % 4));
    } catch (const fuzzing::FatalEndReached&) {
    }
    Touch(prepared);
    fuzzing::AfterInput();
    return 0;
}
