/*
 * Holds the two sets of value conversions, one that keeps bytes as they are and one that reverses
 * them, and the byte-row operations. SetOrder stores pointers to one set in the object, and later
 * conversions go through those pointers without looking at order again, so assigning order
 * directly changes no conversion. Writes of floating values pass through Truncate before any swap.
 * The row operations use none of this state.
 */
#include "byte_order.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

uint16_t Swap16(uint16_t v)
{
    // v is promoted to int before the shift, so the cast has to drop the bits above 16: 0x1234
    // gives 0x123412, then 0x3412.
    return static_cast<uint16_t>((v << 8) | (v >> 8));
}

uint32_t Swap32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

// Truncation toward zero that stays defined for every input.
template <class Integer>
Integer Truncate(double value)
{
    if (std::isnan(value)) return 0;
    // Casting an out-of-range double to an integer is undefined, so both ends are caught before
    // the cast. For int64_t the maximum rounds up to 2^63 as a double, and >= catches that value
    // too.
    if (value <= static_cast<double>(std::numeric_limits<Integer>::min())) return std::numeric_limits<Integer>::min();
    if (value >= static_cast<double>(std::numeric_limits<Integer>::max())) return std::numeric_limits<Integer>::max();
    return static_cast<Integer>(value);
}

namespace same {
uint8_t UC(uint8_t v) { return v; }
int8_t C(int8_t v) { return v; }
uint16_t US(uint16_t v) { return v; }
int16_t S(int16_t v) { return v; }
uint32_t UL(uint32_t v) { return v; }
int32_t L(int32_t v) { return v; }
float ReadF(uint32_t raw) { return static_cast<float>(raw); }
double ReadD(int64_t raw) { return static_cast<double>(raw); }
// The range is that of int32_t although the result is unsigned: -1.5 becomes -1, stored as
// 0xFFFFFFFF, and 3e9 stops at 2147483647.
uint32_t WriteF(float value) { return static_cast<uint32_t>(Truncate<int32_t>(value)); }
int64_t WriteD(double value) { return Truncate<int64_t>(value); }
} // namespace same

namespace reversed {
uint16_t US(uint16_t v) { return Swap16(v); }
int16_t S(int16_t v) { return static_cast<int16_t>(Swap16(static_cast<uint16_t>(v))); }
uint32_t UL(uint32_t v) { return Swap32(v); }
int32_t L(int32_t v) { return static_cast<int32_t>(Swap32(static_cast<uint32_t>(v))); }
float ReadF(uint32_t raw) { return static_cast<float>(Swap32(raw)); }
double ReadD_MBF(int64_t raw)
{
    printf("ReadD_MBF: Reversal of 8-bytes and conversion to double is not implemented.\n");
    return static_cast<double>(raw);
}
uint32_t WriteF(float value) { return Swap32(static_cast<uint32_t>(Truncate<int32_t>(value))); }
// The low four bytes of the truncated value, reversed, with four zero bytes above them.
int64_t WriteD(double value)
{
    return static_cast<int64_t>(Swap32(static_cast<uint32_t>(Truncate<int64_t>(value))));
}
} // namespace reversed

} // namespace

void ByteOrder::SetOrder(int32_t newOrder)
{
    order = newOrder;
    // The 8-bit slots are filled outside the branch because a single byte has no order to reverse.
    readUC = same::UC;
    readC = same::C;
    writeUC = same::UC;
    writeC = same::C;
    if (order == 0) {
        readUS = same::US;
        readS = same::S;
        readUL = same::UL;
        readL = same::L;
        readF = same::ReadF;
        readD = same::ReadD;
        writeUS = same::US;
        writeS = same::S;
        writeUL = same::UL;
        writeL = same::L;
        writeF = same::WriteF;
        writeD = same::WriteD;
    } else {
        readUS = reversed::US;
        readS = reversed::S;
        readUL = reversed::UL;
        readL = reversed::L;
        readF = reversed::ReadF;
        readD = reversed::ReadD_MBF;
        writeUS = reversed::US;
        writeS = reversed::S;
        writeUL = reversed::UL;
        writeL = reversed::L;
        writeF = reversed::WriteF;
        writeD = reversed::WriteD;
    }
}

// The destination needs count * 8 bytes and must not overlap the source, which is still being read
// while output is written. A source byte 0xA0 gives 1,0,1,0,0,0,0,0.
int32_t ByteOrder::ExpandBits(const uint8_t* source, uint8_t* destination, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        for (int bit = 7; bit >= 0; --bit) *destination++ = (source[i] >> bit) & 1;
    return count * 8;
}

void ByteOrder::ScaleBytes(uint8_t* buffer, int32_t length, int32_t factor)
{
    // Only the low byte of factor counts, so -1 acts as 255 and turns the 0 and 1 from ExpandBits
    // into 0 and 255. Larger products wrap: 200 * 2 = 400 is stored as 144.
    const uint32_t f = static_cast<uint32_t>(factor) & 0xFF;
    for (int32_t i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(buffer[i] * f);
}

void ByteOrder::InvertBytes(uint8_t* buffer, int32_t length)
{
    for (int32_t i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(255 - buffer[i]);
}
