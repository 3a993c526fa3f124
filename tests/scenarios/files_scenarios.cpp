// A game for the file and TIFF tests that end the process. ZELVO_TEST_SCENARIO says what its
// initialize does, in words separated by blanks:
//   open FLAGS NAME [existing]   File::Open(NAME, FLAGS); "existing" creates NAME first
//   load PATH PURPOSE            TiffCodec::LoadImage on the 5-6-5 pixel format
//   save MODE BITS NAME [existing]  TiffCodec::Save of a 2 x 2 RGB picture; "existing" writes
//                                "kept" to NAME first
// A scenario that returns prints "returned" and its result, then exits with 0, so only a fatal
// end gives -1.
#include <zelvo.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

void initialize()
{
    const char* chosen = getenv("ZELVO_TEST_SCENARIO");
    std::istringstream words(chosen ? chosen : "");
    std::string what;
    words >> what;
    if (what == "open") {
        int32_t flags = 0;
        std::string name, existing;
        words >> flags >> name >> existing;
        if (existing == "existing") {
            FILE* f = fopen(name.c_str(), "wb");
            if (f) fclose(f);
        }
        File file;
        const int32_t result = file.Open(name.c_str(), flags);
        printf("returned %d\n", result);
    } else if (what == "load") {
        std::string path;
        int32_t purpose = 1;
        words >> path >> purpose;
        redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
        redShift = 11, greenShift = 5, blueShift = 0;
        redBits = 5, greenBits = 6, blueBits = 5;
        Image image;
        TiffCodec().LoadImage(path.c_str(), &image, purpose);
        printf("returned %dx%d format 0x%02x\n", image.width, image.height, image.format);
    } else if (what == "save") {
        std::string name, existing;
        TiffCodec codec;
        words >> codec.mode >> codec.bitDepth >> name >> existing;
        if (existing == "existing") {
            FILE* f = fopen(name.c_str(), "wb");
            if (f) fputs("kept", f), fclose(f);
        }
        Image image;
        image.Create(2, 2, IMG_32BIT);
        for (int i = 0; i < 12; ++i) image.pixels[i] = static_cast<uint8_t>(i * 20);
        codec.Save(name.c_str(), &image);
        printf("returned %d\n", codec.done);
    } else {
        printf("unknown scenario\n");
    }
    fflush(stdout);
    exit(0);
}

void playFrame()
{
}
