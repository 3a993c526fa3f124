// Fuzz target: PackBitsDecode on any block, in both forms, the TIFF reader's PackBitsDecoder
// reading the same block in pieces, and the encoder's round trip on the same bytes. The
// unbounded decoder gets the most a block of that size can expand to.
#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <vector>

#include <files/packbits.h>
#include <files/tiff_decoders.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    const int32_t count = static_cast<int32_t>(size);
    // Exactly sized copies: a read past the block is a sanitizer report.
    std::vector<uint8_t> input(data, data + size);

    std::vector<uint8_t> roomy(size * 64 + 128);
    const int32_t expanded = PackBitsDecode(input.data(), roomy.data(), count);
    if (expanded < 0 || static_cast<size_t>(expanded) > roomy.size()) abort();

    // The bounded form stops at its capacity and agrees with the unbounded one up to there.
    const int32_t capacity = static_cast<int32_t>(size % 200);
    std::vector<uint8_t> tight(static_cast<size_t>(capacity));
    const int32_t bounded = PackBitsDecode(input.data(), tight.data(), count, capacity);
    if (bounded != (expanded < capacity ? expanded : capacity)) abort();
    if (bounded && memcmp(tight.data(), roomy.data(), static_cast<size_t>(bounded)) != 0) abort();

    // In pieces of 1 to 64 bytes (chosen by the block's size), the stream decoder gives the
    // same bytes, then nothing more.
    const size_t piece = size % 64 + 1;
    PackBitsDecoder stream;
    stream.Start(input.data(), input.size());
    std::vector<uint8_t> streamed;
    std::vector<uint8_t> out(piece);
    for (;;) {
        const size_t got = stream.Read(out.data(), piece);
        if (got > piece) abort();
        streamed.insert(streamed.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got));
        if (streamed.size() > static_cast<size_t>(expanded)) abort();
        if (got < piece) break;
    }
    if (stream.Read(out.data(), piece) != 0) abort();
    if (streamed.size() != static_cast<size_t>(expanded) || (!streamed.empty() && memcmp(streamed.data(), roomy.data(), streamed.size()) != 0)) abort();

    std::vector<uint8_t> packed(size + (size + 126) / 127);
    const int32_t packedSize = PackBitsEncode(input.data(), packed.data(), count);
    if (static_cast<size_t>(packedSize) > packed.size()) abort();
    std::vector<uint8_t> back(size);
    packed.resize(static_cast<size_t>(packedSize));
    if (PackBitsDecode(packed.data(), back.data(), packedSize, count) != count) abort();
    if (back != input) abort();
    return 0;
}
