/*
 * Checks the PackBits encoder and decoder against hand-written byte streams and against each other
 * on repeatable pseudo-random blocks. Encode and Decode wrap the raw calls: they allocate the
 * output, then shrink it to the returned length, so a wrong length shows up as a wrong vector.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <files/packbits.h>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const Bytes& source)
{
    // At worst there is one control byte for every 127 source bytes, rounded up. For 200 bytes
    // that is 200 + 2, and the extra byte keeps the buffer from being empty.
    Bytes out(source.size() + (source.size() + 126) / 127 + 1);
    out.resize(static_cast<size_t>(PackBitsEncode(source.data(), out.data(), static_cast<int32_t>(source.size()))));
    return out;
}

Bytes Decode(const Bytes& packed, int32_t capacity = 4096)
{
    Bytes out(static_cast<size_t>(capacity));
    out.resize(static_cast<size_t>(PackBitsDecode(packed.data(), out.data(), static_cast<int32_t>(packed.size()), capacity)));
    return out;
}

Bytes NoThreeEqual(size_t n)
{
    Bytes b(n);
    // Neighbours differ, except for pairs such as indexes 127 and 128, which both hold 127. No
    // three in a row are equal, so no run may be written.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i % 2 ? i : 255 - i);
    return b;
}

TEST(PackBitsEncode, RunsAndLiteralsStopWhereTheyShould)
{
    struct Case {
        const char* what;
        Bytes source;
        Bytes packed;
    };
    const Bytes seven(130, 7);
    // A literal of n bytes has control byte n - 1 and a run of n has 257 - n: five equal bytes
    // give 252, and 127 give 130.
    const Case cases[] = {
        {"five equal bytes", Bytes(5, 6), {252, 6}},
        {"five different bytes", {1, 2, 3, 4, 5}, {4, 1, 2, 3, 4, 5}},
        {"130 equal bytes: 127, then 3", seven, {130, 7, 254, 7}},
        {"a literal stops before three equal bytes", {9, 7, 7, 7, 8}, {0, 9, 254, 7, 0, 8}},
        {"two equal bytes at the end are a literal", {1, 1, 1, 2, 2}, {254, 1, 1, 2, 2}},
        {"two equal bytes alone", {4, 4}, {1, 4, 4}},
        {"three bytes, not all equal", {4, 4, 5}, {2, 4, 4, 5}},
        {"one byte", {9}, {0, 9}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Encode(c.source), c.packed);
    }
}

TEST(PackBitsEncode, LongLiteralsSplitAt127)
{
    const Bytes source = NoThreeEqual(200);
    const Bytes packed = Encode(source);
    ASSERT_EQ(packed.size(), 202u);
    // 126 announces 127 literals, so the next control byte sits at 1 + 127 = 128. It announces the
    // other 73 bytes as 72.
    EXPECT_EQ(packed[0], 126);
    EXPECT_EQ(packed[128], 72);
}

TEST(PackBitsDecode, GivesBackWhatTheEncoderWroteForAnyBlock)
{
    srand(5);
    for (int round = 0; round < 300; ++round) {
        Bytes source(static_cast<size_t>(rand() % 700));
        const int alphabet = 1 + rand() % 4; // few values: many runs
        for (uint8_t& b : source) b = static_cast<uint8_t>(rand() % alphabet);
        const Bytes packed = Encode(source);
        EXPECT_LE(packed.size(), source.size() + (source.size() + 126) / 127);
        // The spare byte gives an empty block a real output buffer too; it is dropped before the
        // comparison.
        Bytes out(source.size() + 1);
        EXPECT_EQ(PackBitsDecode(packed.data(), out.data(), static_cast<int32_t>(packed.size())), static_cast<int32_t>(source.size()));
        out.pop_back();
        ASSERT_EQ(out, source);
    }
}

TEST(PackBitsDecode, AcceptsEveryControlByteAndStopsAtTheInputsEnd)
{
    struct Case {
        const char* what;
        Bytes packed;
        Bytes expanded;
    };
    // The decoder must take 128 literals or 128 copies, although the encoder stops at 127.
    const Case cases[] = {
        {"128 is no operation", {128, 0, 5}, {5}},
        {"127: 128 literal bytes", [] { Bytes b(129, 3); b[0] = 127; return b; }(), Bytes(128, 3)},
        {"255: two copies", {255, 8}, {8, 8}},
        {"129: 128 copies", {129, 1}, Bytes(128, 1)},
        {"a literal cut short keeps what is there", {4, 1, 2}, {1, 2}},
        {"a run without its byte writes nothing", {0, 7, 200}, {7}},
        {"a control byte alone", {3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly sized input: a read past it is a sanitizer report.
        Bytes input(c.packed);
        EXPECT_EQ(Decode(input), c.expanded);
    }
}

TEST(PackBitsDecode, TheBoundedFormNeverWritesPastItsCapacity)
{
    // Unbounded, this expands to 128 fives and 4 literals, 132 bytes. A capacity of 130 cuts the
    // literal after two.
    const Bytes packed = {129, 5, 3, 1, 2, 3, 4};
    const Bytes out = Decode(packed, 130);
    ASSERT_EQ(out.size(), 130u);
    EXPECT_EQ(out[127], 5);
    EXPECT_EQ(out[128], 1);
    EXPECT_EQ(out[129], 2);
}

} // namespace
