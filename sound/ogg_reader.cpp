// SoundX::LoadOgg: a whole Ogg Vorbis file decoded into the sound (soundx.h says what loads).
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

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
    // A sound holds at most 2^31 - 1 bytes; the decoded samples are counted as they come, so a
    // header that lies about the length cannot make the block larger than what decodes.
    const int64_t frameBytes = 2 * int64_t{stream.channels};
    const int64_t most = INT32_MAX / frameBytes;
    std::vector<int16_t> samples;
    if (stream.frames > 0 && stream.frames <= most) samples.reserve(static_cast<size_t>(stream.frames * stream.channels));
    std::vector<int16_t> piece(static_cast<size_t>(4096 * stream.channels));
    for (;;) {
        const int32_t got = stream.Read(piece.data(), 4096);
        if (got < 0) {
            Log(path, "%s - not loaded.", stream.reason);
            return false;
        }
        if (got == 0) break;
        if (static_cast<int64_t>(samples.size()) / stream.channels + got > most) {
            Log(path, "more than 2 GiB of samples - not loaded.");
            return false;
        }
        samples.insert(samples.end(), piece.begin(), piece.begin() + static_cast<int64_t>(got) * stream.channels);
    }
    if (!stream.WholeFile()) {
        Log(path, "the file is cut short or has bytes after its last page - not loaded.");
        return false;
    }
    if (samples.size() * 2 < 4) {
        Log(path, "no samples could be decoded - not loaded.");
        return false;
    }
    uint8_t* block = new (std::nothrow) uint8_t[samples.size() * 2];
    if (!block) {
        Log(path, "no memory for the samples - not loaded.");
        return false;
    }
    // Little-endian 16-bit, as the sound keeps them on every processor the engine builds for.
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint16_t v = static_cast<uint16_t>(samples[i]);
        block[2 * i] = static_cast<uint8_t>(v);
        block[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    delete[] data;
    data = block;
    channels = static_cast<uint16_t>(stream.channels);
    sampleRate = stream.rate;
    sampleBits = 16;
    byteCount = static_cast<int32_t>(samples.size() * 2);
    frameCount = static_cast<int32_t>(samples.size() / static_cast<size_t>(stream.channels));
    duration = static_cast<float>(frameCount) / static_cast<float>(sampleRate);
    dirty = true;
    return true;
}
