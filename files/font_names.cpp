/*
 * Finds the family name, weight and slant of a font by walking the file's own tables.
 * ReadFontNames reads the font header, then the table directory, then the name table, and last the
 * style fields. Each block comes through ReadAt, which holds offset and size against the file's
 * length, so the byte readers run on memory already known to be there. The chosen name record is
 * turned into a string by the decoder for its platform, and a failed step before the style fields
 * ends the call with a reason.
 */
#include "font_names.h"

#include <cstring>
#include <vector>

#include "file.h"

namespace {

// Big-endian fields at an offset of a block read from the file; every read is checked against
// the block's size by its caller.
uint32_t U16(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

uint32_t U32(const uint8_t* p)
{
    return U16(p) << 16 | U16(p + 2);
}

// Reads size bytes at offset, or false when the file holds fewer.
bool ReadAt(File& file, int64_t fileSize, uint32_t offset, uint32_t size, std::vector<uint8_t>* block)
{
    // The sum is taken in 64 bits, so an offset near 2^32 cannot wrap round and pass. A Size() of
    // -1 makes every read fail here. The 16 MiB cap bounds what a corrupt length can allocate and
    // keeps the cast to int32_t below in range.
    if (static_cast<int64_t>(offset) + size > fileSize || size > (1u << 24)) return false;
    block->resize(size);
    if (size == 0) return true;
    return file.Seek64(offset) == FILE_OK && file.ReadBytes(static_cast<int32_t>(size), block->data()) == FILE_OK;
}

// The number of bytes follows from the size of c: U+00E9 takes the second branch and gives C3 A9.
// Surrogates are not filtered here; FromUtf16 replaces them before it calls.
void AppendUtf8(std::string* out, uint32_t c)
{
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | c >> 6));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | c >> 12));
        out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | c >> 18));
        out->push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// A Windows name record: UTF-16BE, surrogate pairs joined, a lone surrogate as U+FFFD.
std::string FromUtf16(const uint8_t* p, uint32_t bytes)
{
    std::string out;
    // The bound i + 1 < bytes drops an odd last byte instead of reading past the record.
    for (uint32_t i = 0; i + 1 < bytes; i += 2) {
        uint32_t c = U16(p + i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes && U16(p + i + 2) >= 0xDC00 && U16(p + i + 2) < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step below skips
            // the low half, which would otherwise come out as a second character.
            c = 0x10000 + ((c - 0xD800) << 10) + (U16(p + i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(&out, c);
    }
    return out;
}

// A Macintosh Roman name record: ASCII as it is, the upper half (rare in family names) as '?'.
std::string FromMacRoman(const uint8_t* p, uint32_t bytes)
{
    std::string out;
    for (uint32_t i = 0; i < bytes; ++i) out.push_back(p[i] < 0x80 ? static_cast<char>(p[i]) : '?');
    return out;
}

} // namespace

// *names is reset first and the family is filled before the style, so a false return leaves the
// defaults with an empty family. *reason is written only on failure.
bool ReadFontNames(const char* fileName, FontNames* names, std::string* reason)
{
    *names = FontNames();
    File file;
    // RANDOM gives an untranslated stream, which the byte offsets below depend on.
    if (!fileName || file.Open(fileName, FILE_READ | RANDOM) != FILE_OK) {
        *reason = "cannot be opened";
        return false;
    }
    const int64_t size = file.Size();
    std::vector<uint8_t> block;
    if (!ReadAt(file, size, 0, 12, &block)) {
        *reason = "too short for a font";
        return false;
    }
    uint32_t directory = 0;
    if (memcmp(block.data(), "ttcf", 4) == 0) {
        if (!ReadAt(file, size, 12, 4, &block)) {
            *reason = "a collection without fonts";
            return false;
        }
        directory = U32(block.data());
        // Reloads block with the first font's own header, so the checks below serve both kinds of
        // file; for a single font directory stays 0.
        if (!ReadAt(file, size, directory, 12, &block)) {
            *reason = "a collection whose first font is cut short";
            return false;
        }
    }
    const uint32_t version = U32(block.data());
    if (version != 0x00010000 && memcmp(block.data(), "OTTO", 4) != 0 && memcmp(block.data(), "true", 4) != 0) {
        *reason = "not a TrueType or OpenType font";
        return false;
    }
    const uint32_t tableCount = U16(block.data() + 4);
    std::vector<uint8_t> tables;
    // tableCount is at most 65535, so the product stays under ReadAt's cap.
    if (!ReadAt(file, size, directory + 12, tableCount * 16, &tables)) {
        *reason = "its table directory is cut short";
        return false;
    }
    uint32_t nameAt = 0, nameSize = 0, os2At = 0, os2Size = 0, headAt = 0, headSize = 0;
    for (uint32_t i = 0; i < tableCount; ++i) {
        const uint8_t* t = tables.data() + i * 16;
        // Table offsets count from the start of the file, in a collection too. An offset left at 0
        // means the table is absent.
        if (memcmp(t, "name", 4) == 0) nameAt = U32(t + 8), nameSize = U32(t + 12);
        if (memcmp(t, "OS/2", 4) == 0) os2At = U32(t + 8), os2Size = U32(t + 12);
        if (memcmp(t, "head", 4) == 0) headAt = U32(t + 8), headSize = U32(t + 12);
    }
    std::vector<uint8_t> name;
    if (!nameAt || !ReadAt(file, size, nameAt, nameSize, &name) || name.size() < 6) {
        *reason = "it has no name table";
        return false;
    }
    const uint32_t count = U16(name.data() + 2), strings = U16(name.data() + 4);
    int best = 0; // 3 US English Windows, 2 other Windows, 1 Macintosh Roman
    // Stops at the last whole record when count claims more than the table holds: 30 bytes have
    // room for two, as 6 + 2 * 12 = 30.
    for (uint32_t i = 0; i < count && 6 + (i + 1) * 12 <= name.size(); ++i) {
        const uint8_t* r = name.data() + 6 + i * 12;
        const uint32_t platform = U16(r), encoding = U16(r + 2), language = U16(r + 4), id = U16(r + 6);
        const uint32_t length = U16(r + 8), offset = U16(r + 10);
        if (id != 1 || static_cast<uint64_t>(strings) + offset + length > name.size()) continue;
        const uint8_t* text = name.data() + strings + offset;
        int rank = 0;
        if (platform == 3 && (encoding == 1 || encoding == 0 || encoding == 10)) rank = language == 0x409 ? 3 : 2;
        else if (platform == 1 && encoding == 0) rank = 1;
        // Among records of equal rank the first one stays.
        if (rank <= best) continue;
        best = rank;
        names->family = platform == 3 ? FromUtf16(text, length) : FromMacRoman(text, length);
    }
    if (names->family.empty()) {
        *reason = "it has no family name";
        return false;
    }
    std::vector<uint8_t> table;
    // 64 bytes reach just past the selection bits at offset 62. An OS/2 table that is shorter or
    // cannot be read falls through to head; with neither, the defaults stand and the call still
    // succeeds.
    if (os2At && os2Size >= 64 && ReadAt(file, size, os2At, 64, &table)) {
        const uint32_t weight = U16(table.data() + 4);
        // A weight outside 1 to 1000 leaves the default of 400.
        if (weight >= 1 && weight <= 1000) names->weight = static_cast<int32_t>(weight);
        names->italic = U16(table.data() + 62) & 1;
    } else if (headAt && headSize >= 46 && ReadAt(file, size, headAt, 46, &table)) {
        const uint32_t style = U16(table.data() + 44);
        names->weight = (style & 1) ? 700 : 400;
        names->italic = style & 2;
    }
    return true;
}
