// tiff_bytes.h: a small TIFF writer for tools and tests, which need files of shapes the engine's
// own writer (TiffCodec::Save) does not make: any entries, either byte order, data anywhere.
// The engine does not use it.
//
//   zelvo::tiff::TiffBytes file;
//   const uint32_t strip = file.Append(pixels);
//   file.Rgb8(width, height, strip);
//   const std::vector<uint8_t> bytes = file.Finish();
#ifndef ZELVO_FILES_TIFF_BYTES_H
#define ZELVO_FILES_TIFF_BYTES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvo::tiff {

// A TIFF file put together entry by entry: header, data blocks in the order appended, then one
// directory (entries as given, not sorted) and the next-directory offset. With
// `directoryEntries` the directory of that many entries comes first instead, right after the
// header, and the data after it (the layout the engine's own writer uses).
class TiffBytes {
public:
    explicit TiffBytes(bool bigEndian = false, uint16_t directoryEntries = 0) : big_(bigEndian), reserved_(directoryEntries)
    {
        bytes.push_back(big_ ? 'M' : 'I');
        bytes.push_back(big_ ? 'M' : 'I');
        Put16(42);
        Put32(0); // directory offset, set by Finish
        if (reserved_) bytes.resize(bytes.size() + 2 + 12 * static_cast<size_t>(reserved_) + 4, 0);
    }

    uint32_t Append(const std::vector<uint8_t>& data)
    {
        const uint32_t at = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), data.begin(), data.end());
        return at;
    }
    uint32_t AppendShorts(const std::vector<uint16_t>& values)
    {
        const uint32_t at = static_cast<uint32_t>(bytes.size());
        for (uint16_t v : values) Put16(v);
        return at;
    }
    uint32_t AppendLongs(const std::vector<uint32_t>& values)
    {
        const uint32_t at = static_cast<uint32_t>(bytes.size());
        for (uint32_t v : values) Put32(v);
        return at;
    }

    // type 3 SHORT, 4 LONG; a single SHORT goes into the first two bytes of the value field.
    void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
    {
        entries_.push_back({tag, type, count, value});
    }
    void Short(uint16_t tag, uint32_t value) { Entry(tag, 3, 1, value); }
    void Long(uint16_t tag, uint32_t value) { Entry(tag, 4, 1, value); }

    // A plain RGB directory for one strip of 8-bit samples at stripAt.
    void Rgb8(uint32_t width, uint32_t height, uint32_t stripAt)
    {
        const uint32_t bits = AppendShorts({8, 8, 8});
        Short(256, width);
        Short(257, height);
        Entry(258, 3, 3, bits);
        Short(259, 1);
        Short(262, 2);
        Long(273, stripAt);
        Short(277, 3);
        Short(278, height);
        Long(279, width * height * 3);
    }

    std::vector<uint8_t> Finish(uint32_t next = 0)
    {
        std::vector<uint8_t> data;
        if (reserved_) {
            // The directory goes where it was reserved; the data follows it as appended.
            data.assign(bytes.begin() + 8 + 2 + 12 * static_cast<ptrdiff_t>(reserved_) + 4, bytes.end());
            bytes.resize(8);
        } else if (bytes.size() & 1) {
            bytes.push_back(0);
        }
        directoryAt = static_cast<uint32_t>(bytes.size());
        Set32(4, directoryAt);
        Put16(static_cast<uint16_t>(entries_.size()));
        for (const EntryData& e : entries_) {
            Put16(e.tag);
            Put16(e.type);
            Put32(e.count);
            if (e.type == 3 && e.count == 1) {
                Put16(static_cast<uint16_t>(e.value));
                Put16(0);
            } else {
                Put32(e.value);
            }
        }
        Put32(next);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return bytes;
    }

    std::vector<uint8_t> bytes;
    uint32_t directoryAt = 0;

private:
    struct EntryData {
        uint16_t tag, type;
        uint32_t count, value;
    };
    void Put16(uint16_t v)
    {
        if (big_) bytes.insert(bytes.end(), {uint8_t(v >> 8), uint8_t(v)});
        else bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
    }
    void Put32(uint32_t v)
    {
        const size_t at = bytes.size();
        bytes.resize(at + 4);
        Set32(at, v);
    }
    void Set32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(big_ ? v >> (24 - 8 * i) : v >> (8 * i));
    }
    bool big_;
    uint16_t reserved_;
    std::vector<EntryData> entries_;
};

} // namespace zelvo::tiff

#endif
