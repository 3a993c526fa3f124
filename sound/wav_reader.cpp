// The WAV reader: SoundX::LoadWav (see soundx.h for what it accepts).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include <files/byte_order.h>
#include <files/file.h>

#include "soundx.h"

namespace {

const char* const ERROR_CAPTION = "Zelvo Error";
const char* const NOT_FOUND_TEXT =
    ".WAV File Not Found: %s\n\nMake sure paths and names of WAV files are correct. If you started the game "
    "outside of Visual C++, make sure the executable is in the correct location to find sounds.";
const char* const FORMAT_INVALID_TEXT =
    ".WAV Format Invalid: \n\nInvalid WAV Format. Not all types of WAV files are supported. Try saving your WAV "
    "file with a different program, or with 'extra wav information' turned off.";

[[noreturn]] void NotFound(const char* path)
{
    const int length = snprintf(nullptr, 0, NOT_FOUND_TEXT, path);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    snprintf(&text[0], text.size(), NOT_FOUND_TEXT, path);
    MessageBoxA(nullptr, text.c_str(), ERROR_CAPTION, MB_OK);
    FatalEnd();
}

[[noreturn]] void FormatInvalid(File& file)
{
    file.Close();
    MessageBoxA(nullptr, FORMAT_INVALID_TEXT, ERROR_CAPTION, MB_OK);
    FatalEnd();
}

// The reads of the header and format chunk: a file that ends inside them is malformed.
class HeaderReader {
public:
    HeaderReader(File& file, ByteOrder& order) : file_(file), order_(order) {}

    void Expect(const char* id)
    {
        char read[4];
        if (file_.ReadBytes(4, read) != FILE_OK || memcmp(read, id, 4) != 0) FormatInvalid(file_);
    }
    uint16_t U16()
    {
        uint16_t raw = 0;
        if (file_.Read16(&raw) != FILE_OK) FormatInvalid(file_);
        return order_.ReadUS(raw);
    }
    uint32_t U32()
    {
        uint32_t raw = 0;
        if (file_.Read32(&raw) != FILE_OK) FormatInvalid(file_);
        return order_.ReadUL(raw);
    }
    void Skip(uint32_t bytes)
    {
        char scratch[256];
        while (bytes > 0) {
            const uint32_t piece = std::min<uint32_t>(bytes, sizeof scratch);
            if (file_.ReadBytes(static_cast<int32_t>(piece), scratch) != FILE_OK) FormatInvalid(file_);
            bytes -= piece;
        }
    }

private:
    File& file_;
    ByteOrder& order_;
};

// The bytes from the current position to the end of the file; 0 when the file cannot tell.
int32_t BytesLeft(File& file)
{
    const int32_t here = file.Tell();
    if (here < 0) return 0; // Seek takes negative positions as "start" and "end"
    file.Seek(-2);
    const int32_t end = file.Tell();
    file.Seek(here);
    if (end < here) return 0;
    return end - here;
}

} // namespace

bool SoundX::LoadWav(const char* path)
{
    File file;
    ByteOrder order;
    order.SetOrder(0);
    if (file.Open(path, FILE_READ | RANDOM) == FILE_NOTEXIST) NotFound(path);

    HeaderReader header(file, order);
    header.Expect("RIFF");
    header.U32(); // the RIFF size says nothing the reader needs
    header.Expect("WAVE");
    header.Expect("fmt ");
    const uint32_t formatBytes = header.U32();
    if (header.U16() != 1) {
        file.Close();
        return false;
    }
    channels = header.U16();
    sampleRate = static_cast<int32_t>(header.U32());
    header.U32(); // average bytes per second
    header.U16(); // block alignment
    sampleBits = header.U16();
    // Sixteen format bytes have been read: a chunk that claims fewer is malformed, and so is a
    // format whose frames have no size or whose rate is 0.
    if (formatBytes < 16) FormatInvalid(file);
    header.Skip(formatBytes - 16);
    const int32_t frameBytes = (sampleBits / 8) * channels;
    if (frameBytes == 0 || sampleRate == 0) FormatInvalid(file);

    // The chunk scan: four bytes at a time, looking for "data" and "fact".
    for (;;) {
        if (file.EndOfFile()) break;
        char id[4];
        if (file.ReadBytes(4, id) != FILE_OK) break;
        if (memcmp(id, "data", 4) == 0) {
            uint32_t raw = 0;
            if (file.Read32(&raw) != FILE_OK) break;
            const uint32_t claimed = order.ReadUL(raw);
            // A size beyond the end of the file gives the bytes that are there.
            int32_t bytes = static_cast<int32_t>(std::min<uint64_t>(claimed, static_cast<uint64_t>(BytesLeft(file))));
            delete[] data;
            data = nullptr;
            data = new uint8_t[static_cast<size_t>(bytes)];
            if (bytes > 0 && file.ReadBytes(bytes, data) != FILE_OK) bytes = 0;
            byteCount = bytes;
            frameCount = bytes / frameBytes;
            duration = static_cast<float>(frameCount) / static_cast<float>(sampleRate);
        } else if (memcmp(id, "fact", 4) == 0) {
            uint32_t ignored[2];
            file.Read32(&ignored[0]);
            file.Read32(&ignored[1]);
        }
    }
    dirty = true;
    file.Close();
    return true;
}
