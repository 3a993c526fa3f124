// Fuzz target: SoundX::LoadOgg on any bytes, through a file in a temporary folder. Whatever
// loads must be as large as it says.
#include <cstdint>
#include <cstdlib>

#include <sound/soundx.h>

#include "input_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::SetUpInputFile("ogg", "ogg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzing::WriteInputFile(data, size)) return 0;
    SoundX sound;
    bool loaded = false;
    try {
        loaded = sound.LoadOgg(fuzzing::InputPath().c_str());
    } catch (const fuzzing::FatalEndReached&) {
    }
    if (loaded) {
        if (sound.sampleBits != 16 || sound.channels < 1 || sound.channels > 2) abort();
        if (int64_t{sound.frameCount} * 2 * sound.channels != sound.byteCount || !sound.data) abort();
        volatile uint8_t last = sound.data[sound.byteCount - 1];
        (void)last;
    }
    fuzzing::AfterInput();
    return 0;
}
