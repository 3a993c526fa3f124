// Fuzz target: SoundX::LoadWav on any bytes, through a file in a temporary folder (the reader
// only takes file names). A malformed header ends the program, which is what the reader does
// with such input; the handler turns that end into a return so the run goes on. Message boxes
// are answered without being shown.
#include <cstdint>
#include <cstdlib>

#include <sound/soundx.h>

#include "input_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::SetUpInputFile("wav", "wav");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzing::WriteInputFile(data, size)) return 0;
    SoundX sound;
    try {
        sound.LoadWav(fuzzing::InputPath().c_str());
        // A second load into the same sound frees the first block and keeps the rules.
        sound.LoadWav(fuzzing::InputPath().c_str());
    } catch (const fuzzing::FatalEndReached&) {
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
    fuzzing::AfterInput();
    return 0;
}
