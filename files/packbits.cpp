/*
 * Packs bytes into PackBits packets and unpacks them again, in buffers the caller supplies. The
 * encoder looks at the bytes ahead, emits either a run or a literal packet and moves on until
 * nothing remains. The decoder walks the packets and cuts each one to the input and the room left.
 * The three-argument decoder is the same loop with a practically unlimited capacity.
 */
#include "packbits.h"

#include <cstring>
#include <limits>

namespace {

// The bound is tested first, so nothing at or past remaining is read; with fewer than three bytes
// left the answer is false.
bool ThreeEqual(const uint8_t* p, int32_t at, int32_t remaining)
{
    return at + 2 < remaining && p[at] == p[at + 1] && p[at] == p[at + 2];
}

} // namespace

int32_t PackBitsEncode(const uint8_t* source, uint8_t* destination, int32_t count)
{
    int32_t written = 0;
    int32_t remaining = count;
    const uint8_t* s = source;
    while (remaining > 0) {
        if (remaining == 3 && ThreeEqual(s, 0, 3)) {
            destination[written++] = 254;
            destination[written++] = s[0];
            s += 3;
            remaining -= 3;
        } else if (remaining <= 3) {
            // One to three bytes left that are not a run: one literal, also two equal bytes.
            destination[written++] = static_cast<uint8_t>(remaining - 1);
            memcpy(destination + written, s, static_cast<size_t>(remaining));
            written += remaining;
            remaining = 0;
        } else if (ThreeEqual(s, 0, remaining)) {
            int32_t n = 3;
            while (n < remaining && n < 127 && s[n] == s[0]) ++n;
            // A run of 3 is stored as 254 and one of 127 as 130, so the encoder stays clear of
            // 128, the no-operation byte.
            destination[written++] = static_cast<uint8_t>(257 - n);
            destination[written++] = s[0];
            s += n;
            remaining -= n;
        } else {
            // The first pass succeeds because the branch above found no run at 0, so n is at least
            // 1 and n - 1 cannot wrap.
            int32_t n = 0;
            while (n < remaining && n < 127 && !ThreeEqual(s, n, remaining)) ++n;
            destination[written++] = static_cast<uint8_t>(n - 1);
            memcpy(destination + written, s, static_cast<size_t>(n));
            written += n;
            s += n;
            remaining -= n;
        }
    }
    return written;
}

int32_t PackBitsDecode(const uint8_t* source, uint8_t* destination, int32_t count, int32_t capacity)
{
    int32_t written = 0;
    int32_t at = 0;
    while (at < count && written < capacity) {
        const int32_t c = source[at++];
        const int32_t left = count - at;
        if (c >= 129) {
            if (left < 1) break;
            int32_t n = 257 - c;
            if (n > capacity - written) n = capacity - written;
            memset(destination + written, source[at++], static_cast<size_t>(n));
            written += n;
        } else if (c <= 127) {
            int32_t n = c + 1;
            if (n > left) n = left;
            if (n > capacity - written) n = capacity - written;
            memcpy(destination + written, source + at, static_cast<size_t>(n));
            written += n;
            // The full packet length is skipped even when n was cut; a position past count then
            // ends the loop.
            at += c + 1;
        }
        // 128: no operation.
    }
    return written;
}

int32_t PackBitsDecode(const uint8_t* source, uint8_t* destination, int32_t count)
{
    return PackBitsDecode(source, destination, count, std::numeric_limits<int32_t>::max());
}
