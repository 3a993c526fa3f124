/*
 * Checks the conversions of ByteOrder, which pass values through unchanged or with their bytes
 * reversed, depending on the last SetOrder call, and its operations on rows of bytes. The order is
 * state of the single object, so each test makes its own and can switch it back and forth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <files/byte_order.h>

namespace {

TEST(ByteOrder, ANewTableIsTheIdentity)
{
    ByteOrder order;
    EXPECT_EQ(order.order, 0);
    EXPECT_EQ(order.ReadUS(42), 42);
    EXPECT_EQ(order.ReadUL(0x01020304u), 0x01020304u);
    EXPECT_EQ(order.WriteS(-2), -2);
    EXPECT_EQ(order.ReadL(-5), -5);
}

TEST(ByteOrder, TheReversingSetSwapsEveryIntegerWiderThanAByte)
{
    ByteOrder order;
    order.SetOrder(1);
    // The bytes 0, 42 of a big-endian file, read into memory, are 42 * 256.
    const uint8_t fileBytes[2] = {0, 42};
    uint16_t raw;
    memcpy(&raw, fileBytes, 2);
    // Holds on a little-endian host, where the byte at the higher address counts 256 times.
    EXPECT_EQ(raw, 42 * 256);
    EXPECT_EQ(order.ReadUS(raw), 42);
    EXPECT_EQ(order.ReadUL(8u << 24), 8u);
    EXPECT_EQ(order.WriteUL(8), 8u << 24);
    EXPECT_EQ(order.ReadUL(0x11223344u), 0x44332211u);
    EXPECT_EQ(order.WriteUS(0x1234), 0x3412);
    // The sign is that of the swapped value: 0xFEFF becomes 0xFFFE, which is -2.
    EXPECT_EQ(order.ReadS(static_cast<int16_t>(0xFEFF)), -2);
    EXPECT_EQ(order.WriteL(-2), static_cast<int32_t>(0xFEFFFFFF));
    EXPECT_EQ(order.ReadL(static_cast<int32_t>(0x78563412)), 0x12345678);
    EXPECT_EQ(order.ReadUC(0xAB), 0xAB);
    EXPECT_EQ(order.WriteC(-3), -3);
}

TEST(ByteOrder, AnyNonZeroOrderReversesAndZeroRestoresTheIdentity)
{
    ByteOrder order;
    order.SetOrder(7);
    // The number given is kept as it is, not reduced to 1.
    EXPECT_EQ(order.order, 7);
    EXPECT_EQ(order.ReadUS(0x0102), 0x0201);
    order.SetOrder(0);
    EXPECT_EQ(order.ReadUS(0x0102), 0x0102);
    EXPECT_EQ(order.WriteUL(0x01020304u), 0x01020304u);
}

TEST(ByteOrder, FloatingSlotsConvertByValue)
{
    ByteOrder order;
    EXPECT_EQ(order.ReadF(3), 3.0f);
    EXPECT_EQ(order.ReadD(-7), -7.0);
    // The fraction is cut off towards zero, so 2.9 gives 2 and -2.9 gives -2, stored below as its
    // unsigned bit pattern.
    EXPECT_EQ(order.WriteF(2.9f), 2u);
    EXPECT_EQ(order.WriteF(-2.9f), static_cast<uint32_t>(-2));
    EXPECT_EQ(order.WriteD(-5.5), -5);
    // Out of range and NaN stay defined: the nearest end, or 0.
    EXPECT_EQ(order.WriteD(1e300), INT64_MAX);
    EXPECT_EQ(order.WriteF(NAN), 0u);
    order.SetOrder(1);
    // A read reverses first and converts afterwards: 0x03000000 becomes 3, then 3.0. A write does
    // the same in the opposite order.
    EXPECT_EQ(order.ReadF(3u << 24), 3.0f);
    EXPECT_EQ(order.WriteF(3.0f), 3u << 24);
    // The low four bytes reversed, four zero bytes above them.
    EXPECT_EQ(order.WriteD(4328719365.0), 0x05040302); // 0x0102030405
}

TEST(ByteOrder, TheReversedDoubleReadSaysItDoesNotReverseEachTime)
{
    ByteOrder order;
    order.SetOrder(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(order.ReadD(9), 9.0);
    EXPECT_EQ(order.ReadD(9), 9.0);
    // The message is expected twice, and the value still comes back converted without any
    // reversal.
    const std::string line = "ReadD_MBF: Reversal of 8-bytes and conversion to double is not implemented.\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line + line);
}

TEST(ByteOrder, RowOperationsExpandScaleAndInvert)
{
    ByteOrder order;
    const uint8_t source[2] = {0xA5, 0x01};
    // Filled with 9, so that an output byte left unwritten would show.
    std::vector<uint8_t> bits(16, 9);
    EXPECT_EQ(order.ExpandBits(source, bits.data(), 2), 16);
    // The highest bit comes first: 0xA5 is 1010 0101.
    EXPECT_EQ(bits, (std::vector<uint8_t>{1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}));
    order.ScaleBytes(bits.data(), 8, 255);
    EXPECT_EQ(bits[0], 255);
    EXPECT_EQ(bits[1], 0);
    uint8_t two[2] = {2, 3};
    order.ScaleBytes(two, 2, 255 + 256); // only the low 8 bits of the factor count
    // The factor 511 counts as 255, and the product keeps its low 8 bits too: 2 * 255 is 510, less
    // 256 is 254.
    EXPECT_EQ(two[0], 254);
    EXPECT_EQ(two[1], 253);
    uint8_t levels[3] = {0, 1, 255};
    order.InvertBytes(levels, 3);
    EXPECT_EQ(levels[0], 255);
    EXPECT_EQ(levels[1], 254);
    EXPECT_EQ(levels[2], 0);
}

} // namespace
