// Fuzz target: PackBitsDecode on any block, in both forms, and the encoder's round trip on the
// same bytes. The unbounded decoder gets the most a block of that size can expand to.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <files/packbits.h>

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

    std::vector<uint8_t> packed(size + (size + 126) / 127);
    const int32_t packedSize = PackBitsEncode(input.data(), packed.data(), count);
    if (static_cast<size_t>(packedSize) > packed.size()) abort();
    std::vector<uint8_t> back(size);
    packed.resize(static_cast<size_t>(packedSize));
    if (PackBitsDecode(packed.data(), back.data(), packedSize, count) != count) abort();
    if (back != input) abort();
    return 0;
}
