// tiff_decoders.h: the TIFF reader's stream decoders for compressed strips and tiles, and the
// undoing of horizontal differencing (Predictor 2). Each is a StripDecoder; the reader's table
// of compressions (tiff_read.cpp, COMPRESSIONS) says which decodes what.
//
//   LzwDecoder lzw;
//   lzw.Start(bytes, count);                 // one strip or tile as stored
//   while (lzw.Read(row, rowBytes) == rowBytes) { ... one row ... }
//
// Every decoder hands out its bytes in pieces of any size, so a strip never has to be held
// expanded in memory. Read returns fewer bytes than asked for only at the end of the stream
// (its end code, or the end of its bytes) or at a fault in it; what it gave until then is what
// the stream holds. None reads outside the bytes given to Start, whatever those hold.
//
// LzwDecoder reads TIFF's LZW (Compression 5): codes of 9 to 12 bits, most significant bit
// first, Clear 256 and EndOfInformation 257, the code width growing one code early. The old
// form that wrote codes least significant bit first (files of libtiff before 5.0, which begin
// with the bytes 0x00 0x01) is not read: OldStyle() tells it from the first bytes.
//
// DeflateDecoder reads zlib streams (Compression 8 and 32946). It is the only place of the engine
// that calls zlib.
//
// PackBitsDecoder reads PackBits (Compression 32773) a piece at a time, giving exactly what the
// file toolkit's PackBitsDecode (packbits.h) gives for the whole strip.
#ifndef ZELVO_FILES_TIFF_DECODERS_H
#define ZELVO_FILES_TIFF_DECODERS_H

#include <cstddef>
#include <cstdint>
#include <memory>

// One compressed strip or tile at a time: Start with its stored bytes (kept by the caller until
// the next Start), then Read its decoded bytes in order.
class StripDecoder {
public:
    virtual ~StripDecoder() = default;
    virtual void Start(const uint8_t* data, size_t size) = 0;
    virtual size_t Read(uint8_t* out, size_t count) = 0;
};

class LzwDecoder final : public StripDecoder {
public:
    LzwDecoder();
    void Start(const uint8_t* data, size_t size) override;
    size_t Read(uint8_t* out, size_t count) override;
    static bool OldStyle(const uint8_t* data, size_t size);

private:
    static constexpr int TABLE_SIZE = 4096;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t at_ = 0;         // the next byte to take into the window
    uint64_t bits_ = 0;     // bits taken and not yet used, the last bitCount_ of them
    int bitCount_ = 0;
    int width_ = 9;
    int nextCode_ = 258;
    int previous_ = -1;
    bool ended_ = false;
    // A code's string is its prefix code's string and one more byte.
    struct Code {
        uint16_t prefix;
        uint16_t length;
        uint8_t suffix;
        uint8_t first; // the string's first byte
    };
    Code table_[TABLE_SIZE];
    // The strings of up to SHORT_STRING bytes, whole, so that most codes are one copy.
    static constexpr int SHORT_STRING = 32;
    uint8_t strings_[TABLE_SIZE][SHORT_STRING];
    // The part of the last code's string not yet handed out.
    uint8_t pending_[TABLE_SIZE];
    size_t pendingAt_ = 0;
    size_t pendingEnd_ = 0;

    int NextCode();
    void Reset();
};

class DeflateDecoder final : public StripDecoder {
public:
    DeflateDecoder();
    ~DeflateDecoder() override;
    DeflateDecoder(const DeflateDecoder&) = delete;
    DeflateDecoder& operator=(const DeflateDecoder&) = delete;
    void Start(const uint8_t* data, size_t size) override;
    size_t Read(uint8_t* out, size_t count) override;

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

class PackBitsDecoder final : public StripDecoder {
public:
    void Start(const uint8_t* data, size_t size) override;
    size_t Read(uint8_t* out, size_t count) override;

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t at_ = 0;
    size_t run_ = 0;     // copies of runByte_ still to give
    uint8_t runByte_ = 0;
    size_t literal_ = 0; // literal bytes still to give, from at_
};

// Undoes horizontal differencing on one row in place: pixels pixels of samples samples each,
// every sample sampleBytes (1, 2 or 4) bytes wide, stored big-endian when bigEndian is true.
// Each sample is the sum of itself and the same sample of the pixel before, modulo its width.
void UndoHorizontalDifferencing(uint8_t* row, int64_t pixels, int32_t samples, int32_t sampleBytes, bool bigEndian);

#endif
