#include "tiff_decoders.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <zlib.h>

namespace {

constexpr int CLEAR_CODE = 256;
constexpr int END_CODE = 257;
constexpr int FIRST_FREE = 258;
constexpr int MAX_WIDTH = 12;

} // namespace

// ---------------------------------------------------------------------------------------------
// LZW

LzwDecoder::LzwDecoder()
{
    for (int i = 0; i < 256; ++i) {
        prefix_[i] = 0;
        suffix_[i] = static_cast<uint8_t>(i);
        first_[i] = static_cast<uint8_t>(i);
        length_[i] = 1;
    }
}

bool LzwDecoder::OldStyle(const uint8_t* data, size_t size)
{
    return size >= 2 && data[0] == 0x00 && (data[1] & 0x01);
}

void LzwDecoder::Start(const uint8_t* data, size_t size)
{
    data_ = data;
    size_ = size;
    bitPosition_ = 0;
    ended_ = false;
    pendingAt_ = pendingEnd_ = 0;
    Reset();
}

void LzwDecoder::Reset()
{
    width_ = 9;
    nextCode_ = FIRST_FREE;
    previous_ = -1;
}

// The next code, or END_CODE when the bytes run out.
int LzwDecoder::NextCode()
{
    if (bitPosition_ + static_cast<uint64_t>(width_) > uint64_t{size_} * 8) return END_CODE;
    const size_t at = static_cast<size_t>(bitPosition_ >> 3);
    // Up to 12 bits from any bit offset lie within three bytes.
    uint32_t window = static_cast<uint32_t>(data_[at]) << 16;
    if (at + 1 < size_) window |= static_cast<uint32_t>(data_[at + 1]) << 8;
    if (at + 2 < size_) window |= data_[at + 2];
    const int shift = 24 - static_cast<int>(bitPosition_ & 7) - width_;
    bitPosition_ += static_cast<uint64_t>(width_);
    return static_cast<int>((window >> shift) & ((1u << width_) - 1));
}

size_t LzwDecoder::Read(uint8_t* out, size_t count)
{
    size_t given = 0;
    while (given < count) {
        if (pendingAt_ < pendingEnd_) {
            const size_t n = std::min(count - given, pendingEnd_ - pendingAt_);
            memcpy(out + given, pending_ + pendingAt_, n);
            pendingAt_ += n;
            given += n;
            continue;
        }
        if (ended_) break;
        int code = NextCode();
        if (code == CLEAR_CODE) {
            Reset();
            continue;
        }
        if (code == END_CODE) {
            ended_ = true;
            break;
        }
        int stringCode = code;
        bool repeatFirst = false; // the code being defined: previous string and its first byte
        if (previous_ < 0) {
            if (code >= 256) { // the first code after a clear must be a byte
                ended_ = true;
                break;
            }
        } else if (code >= nextCode_) {
            if (code > nextCode_ || nextCode_ >= TABLE_SIZE) {
                ended_ = true;
                break;
            }
            stringCode = previous_;
            repeatFirst = true;
        }
        // The string, written backwards from its last byte.
        const size_t length = length_[stringCode] + (repeatFirst ? 1 : 0);
        size_t at = length_[stringCode];
        for (int c = stringCode; at > 0; c = prefix_[c]) pending_[--at] = suffix_[c];
        if (repeatFirst) pending_[length - 1] = first_[stringCode];
        pendingAt_ = 0;
        pendingEnd_ = length;

        if (previous_ >= 0 && nextCode_ < TABLE_SIZE) {
            prefix_[nextCode_] = static_cast<uint16_t>(previous_);
            suffix_[nextCode_] = pending_[0];
            first_[nextCode_] = first_[previous_];
            length_[nextCode_] = static_cast<uint16_t>(length_[previous_] + 1);
            ++nextCode_;
            // The writer widens its codes one code before the table needs it.
            if (nextCode_ + 1 >= (1 << width_) && width_ < MAX_WIDTH) ++width_;
        }
        previous_ = code;
    }
    return given;
}

// ---------------------------------------------------------------------------------------------
// Deflate

struct DeflateDecoder::Stream {
    z_stream z{};
    bool open = false;
    bool ended = false;
};

DeflateDecoder::DeflateDecoder() : stream_(new Stream)
{
}

DeflateDecoder::~DeflateDecoder()
{
    if (stream_->open) inflateEnd(&stream_->z);
}

void DeflateDecoder::Start(const uint8_t* data, size_t size)
{
    Stream& s = *stream_;
    if (s.open) inflateEnd(&s.z);
    s.z = z_stream{};
    s.ended = false;
    s.open = inflateInit(&s.z) == Z_OK;
    if (!s.open) {
        s.ended = true;
        return;
    }
    s.z.next_in = const_cast<Bytef*>(data);
    s.z.avail_in = static_cast<uInt>(std::min<size_t>(size, UINT_MAX));
}

size_t DeflateDecoder::Read(uint8_t* out, size_t count)
{
    Stream& s = *stream_;
    size_t given = 0;
    while (given < count && !s.ended) {
        const size_t piece = std::min<size_t>(count - given, UINT_MAX);
        s.z.next_out = out + given;
        s.z.avail_out = static_cast<uInt>(piece);
        const int result = inflate(&s.z, Z_NO_FLUSH);
        given += piece - s.z.avail_out;
        // Anything but progress is the end: the stream's own, a fault in it, or no more bytes.
        if (result != Z_OK || (s.z.avail_out != 0 && s.z.avail_in == 0)) s.ended = true;
    }
    return given;
}

// ---------------------------------------------------------------------------------------------
// Predictor 2

void UndoHorizontalDifferencing(uint8_t* row, int64_t pixels, int32_t samples, int32_t sampleBytes, bool bigEndian)
{
    if (pixels < 2 || samples < 1) return;
    const int64_t values = pixels * samples;
    if (sampleBytes == 1) {
        for (int64_t i = samples; i < values; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - samples]);
        return;
    }
    const auto get = [&](int64_t i) {
        uint32_t v = 0;
        const uint8_t* p = row + i * sampleBytes;
        for (int32_t b = 0; b < sampleBytes; ++b) v |= static_cast<uint32_t>(p[bigEndian ? b : sampleBytes - 1 - b]) << (8 * (sampleBytes - 1 - b));
        return v;
    };
    const auto put = [&](int64_t i, uint32_t v) {
        uint8_t* p = row + i * sampleBytes;
        for (int32_t b = 0; b < sampleBytes; ++b) p[bigEndian ? b : sampleBytes - 1 - b] = static_cast<uint8_t>(v >> (8 * (sampleBytes - 1 - b)));
    };
    for (int64_t i = samples; i < values; ++i) put(i, get(i) + get(i - samples));
}
