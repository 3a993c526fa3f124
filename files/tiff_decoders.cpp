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
        table_[i] = {0, 1, static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
        strings_[i][0] = static_cast<uint8_t>(i);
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
    at_ = 0;
    bits_ = 0;
    bitCount_ = 0;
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
    if (bitCount_ < width_) {
        // Whole bytes into the low end of the window, first byte first.
        while (bitCount_ <= 56 && at_ < size_) {
            bits_ = bits_ << 8 | data_[at_++];
            bitCount_ += 8;
        }
        if (bitCount_ < width_) return END_CODE;
    }
    bitCount_ -= width_;
    return static_cast<int>((bits_ >> bitCount_) & ((1u << width_) - 1));
}

size_t LzwDecoder::Read(uint8_t* out, size_t count)
{
    size_t given = 0;
    if (pendingAt_ < pendingEnd_) {
        const size_t n = std::min(count, pendingEnd_ - pendingAt_);
        memcpy(out, pending_ + pendingAt_, n);
        pendingAt_ += n;
        given = n;
    }
    while (given < count && !ended_) {
        const int code = NextCode();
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
        // The string, written backwards from its last byte: straight into the output where
        // it fits, else into the pending bytes that the next Read hands out first.
        const size_t length = table_[stringCode].length + (repeatFirst ? 1 : 0);
        uint8_t* to = length <= count - given ? out + given : pending_;
        // A long string's last bytes come from the chain, the rest (or a short one whole)
        // from its kept copy.
        int c = stringCode;
        while (table_[c].length > SHORT_STRING) {
            to[table_[c].length - 1] = table_[c].suffix;
            c = table_[c].prefix;
        }
        memcpy(to, strings_[c], table_[c].length);
        if (repeatFirst) to[length - 1] = table_[stringCode].first;

        if (previous_ >= 0 && nextCode_ < TABLE_SIZE) {
            const Code& before = table_[previous_];
            const uint16_t newLength = static_cast<uint16_t>(before.length + 1);
            table_[nextCode_] = {static_cast<uint16_t>(previous_), newLength, to[0], before.first};
            if (newLength <= SHORT_STRING) {
                memcpy(strings_[nextCode_], strings_[previous_], before.length);
                strings_[nextCode_][before.length] = to[0];
            }
            ++nextCode_;
            // The writer widens its codes one code before the table needs it.
            if (nextCode_ + 1 >= (1 << width_) && width_ < MAX_WIDTH) ++width_;
        }
        previous_ = code;
        if (to == pending_) {
            const size_t n = count - given;
            memcpy(out + given, pending_, n);
            pendingAt_ = n;
            pendingEnd_ = length;
            given = count;
        } else {
            given += length;
        }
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

void PackBitsDecoder::Start(const uint8_t* data, size_t size)
{
    data_ = data;
    size_ = size;
    at_ = 0;
    run_ = 0;
    literal_ = 0;
}

// The packets of packbits.h: a literal cut short by the end of the bytes gives what is there,
// a run without its byte gives nothing, 128 is no operation.
size_t PackBitsDecoder::Read(uint8_t* out, size_t count)
{
    size_t written = 0;
    while (written < count) {
        if (run_ > 0) {
            const size_t n = std::min(run_, count - written);
            memset(out + written, runByte_, n);
            run_ -= n;
            written += n;
        } else if (literal_ > 0) {
            const size_t n = std::min(literal_, count - written);
            memcpy(out + written, data_ + at_, n);
            at_ += n;
            literal_ -= n;
            written += n;
        } else {
            if (at_ >= size_) break;
            const int c = data_[at_++];
            const size_t left = size_ - at_;
            if (c >= 129) {
                if (left < 1) break;
                runByte_ = data_[at_++];
                run_ = static_cast<size_t>(257 - c);
            } else if (c <= 127) {
                literal_ = std::min(static_cast<size_t>(c) + 1, left);
            }
        }
    }
    return written;
}

void UndoHorizontalDifferencing(uint8_t* row, int64_t pixels, int32_t samples, int32_t sampleBytes, bool bigEndian)
{
    if (pixels < 2 || samples < 1) return;
    const int64_t values = pixels * samples;
    if (sampleBytes == 1 && samples <= 8) {
        // The running sums of each sample kept apart, so that each byte waits only for the
        // same sample of the pixel before.
        uint8_t sum[8];
        memcpy(sum, row, static_cast<size_t>(samples));
        uint8_t* p = row + samples;
        if (samples == 3) {
            for (int64_t x = 1; x < pixels; ++x, p += 3) {
                p[0] = sum[0] = static_cast<uint8_t>(sum[0] + p[0]);
                p[1] = sum[1] = static_cast<uint8_t>(sum[1] + p[1]);
                p[2] = sum[2] = static_cast<uint8_t>(sum[2] + p[2]);
            }
            return;
        }
        for (int64_t x = 1; x < pixels; ++x, p += samples)
            for (int32_t k = 0; k < samples; ++k) p[k] = sum[k] = static_cast<uint8_t>(sum[k] + p[k]);
        return;
    }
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
