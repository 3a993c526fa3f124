// SoundX::LoadOgg: a whole Ogg Vorbis file decoded into the sound (soundx.h says what loads).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include <windows.h>

#include <engine/debug_log.h>
#include <files/file.h>

#include "ogg_stream.h"
#include "soundx.h"

namespace {

const char* const NOT_FOUND_TEXT =
    ".OGG File Not Found: %s\n\nMake sure paths and names of OGG files are correct. If you started the game outside "
    "of Visual C++, make sure the executable is in the correct location to find sounds.";
const char* const ERROR_CAPTION = "Zelvo Error";

void Log(const char* path, const char* format, ...)
{
    char what[300];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(what, sizeof what, format, arguments);
    va_end(arguments);
    char line[500];
    snprintf(line, sizeof line, "LoadOgg: %s: %s\n", path, what);
    debugLog.Write(line, "");
}

} // namespace

bool SoundX::LoadOgg(const char* path)
{
    OggStream stream;
    bool missing = false;
    if (!stream.Open(path, &missing)) {
        if (missing) {
            Log(path, "File not found - not loaded.");
            const int length = snprintf(nullptr, 0, NOT_FOUND_TEXT, path);
            std::string text(static_cast<size_t>(length) + 1, '\0');
            snprintf(&text[0], text.size(), NOT_FOUND_TEXT, path);
            MessageBoxA(nullptr, text.c_str(), ERROR_CAPTION, MB_OK);
            FatalEnd();
        }
        Log(path, "%s - not loaded.", stream.reason);
        return false;
    }
    if (stream.rate < 100 || stream.rate > 200000) {
        Log(path, "a rate of %d Hz cannot be played (100..200000) - not loaded.", stream.rate);
        return false;
    }
    // A sound holds at most 2^31 - 1 bytes. The samples are decoded straight into the block,
    // grown as they come: the length the file declares is only a first guess, held to what
    // a file of its size can plausibly hold, so that a header cannot make a tiny file take a
    // large block.
    const int64_t frameBytes = 2 * int64_t{stream.channels};
    const int64_t most = INT32_MAX / frameBytes;
    const int64_t fileSize = stream.FileSize();
    int64_t capacity = std::clamp<int64_t>(std::min(stream.frames, fileSize * 32), 4096, most);
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(capacity * frameBytes)]);
    int64_t kept = 0;
    for (;;) {
        if (!block) {
            Log(path, "no memory for the samples - not loaded.");
            return false;
        }
        if (kept == capacity) {
            if (capacity == most) {
                Log(path, "more than 2 GiB of samples - not loaded.");
                return false;
            }
            const int64_t larger = std::min(most, capacity * 2);
            std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[static_cast<size_t>(larger * frameBytes)]);
            if (grown) memcpy(grown.get(), block.get(), static_cast<size_t>(kept * frameBytes));
            block = std::move(grown);
            capacity = larger;
            continue;
        }
        const int32_t want = static_cast<int32_t>(std::min<int64_t>(4096, capacity - kept));
        int16_t* into = reinterpret_cast<int16_t*>(block.get() + kept * frameBytes);
        const int32_t got = stream.Read(into, want);
        if (got < 0) {
            Log(path, "%s - not loaded.", stream.reason);
            return false;
        }
        if (got == 0) break;
        kept += got;
    }
    if (!stream.WholeFile()) {
        Log(path, "the file is cut short or has bytes after its last page - not loaded.");
        return false;
    }
    if (kept * frameBytes < 4) {
        Log(path, "no samples could be decoded - not loaded.");
        return false;
    }
    // The sound keeps little-endian 16-bit samples; decoded in the processor's order.
    const uint16_t probe = 1;
    if (*reinterpret_cast<const uint8_t*>(&probe) != 1) {
        for (int64_t i = 0; i < kept * frameBytes; i += 2) std::swap(block[static_cast<size_t>(i)], block[static_cast<size_t>(i + 1)]);
    }
    // A block much larger than the sound is cut to its size.
    if (capacity - kept > capacity / 4) {
        std::unique_ptr<uint8_t[]> exact(new (std::nothrow) uint8_t[static_cast<size_t>(kept * frameBytes)]);
        if (exact) {
            memcpy(exact.get(), block.get(), static_cast<size_t>(kept * frameBytes));
            block = std::move(exact);
        }
    }
    delete[] data;
    data = block.release();
    channels = static_cast<uint16_t>(stream.channels);
    sampleRate = stream.rate;
    sampleBits = 16;
    byteCount = static_cast<int32_t>(kept * frameBytes);
    frameCount = static_cast<int32_t>(kept);
    duration = static_cast<float>(frameCount) / static_cast<float>(sampleRate);
    dirty = true;
    ConvertToChosenFormat(this);
    return true;
}
