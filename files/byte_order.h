// byte_order.h: single values between a file's byte order and the machine's (little-endian).
//
//   ByteOrder order;                       // identity: little-endian files (TIFF "II", WAV)
//   if (mark != 0x4949) order.SetOrder(1); // any other order: byte-reversing, big-endian files
//   uint16_t raw;
//   file.Read16(&raw);
//   uint16_t value = order.ReadUS(raw);
//   file.Write32(order.WriteUL(value));
//
// The choice is made once, in SetOrder, by filling a table of sixteen conversions (eight from
// the file, eight to it) with one of two sets; every conversion is then one call through its
// slot, with no test of the order. The 8-bit slots change nothing in either set. The floating
// slots convert by value (a raw integer becomes the number of the same value, a number is
// truncated toward zero); the reversing set's 8-byte read says on standard output that it does
// not reverse and converts unreversed. Numbers outside the target's range truncate to its
// nearest end (NaN to 0) instead of leaving the result to chance.
//
// Three row operations serve 1-bit pixel rows: ExpandBits (one byte 0 or 1 per bit, most
// significant first), ScaleBytes (each byte times a factor, low 8 bits kept) and InvertBytes
// (255 - b).
#ifndef ZELVO_FILES_BYTE_ORDER_H
#define ZELVO_FILES_BYTE_ORDER_H

#include <cstdint>

class ByteOrder {
public:
    int32_t order; // 0 for the identity set, anything else for the reversing set

    // The sixteen slots, from the file (0..7) and to it (8..15).
    uint8_t (*readUC)(uint8_t raw);
    int8_t (*readC)(int8_t raw);
    uint16_t (*readUS)(uint16_t raw);
    int16_t (*readS)(int16_t raw);
    uint32_t (*readUL)(uint32_t raw);
    int32_t (*readL)(int32_t raw);
    float (*readF)(uint32_t raw);
    double (*readD)(int64_t raw);
    uint8_t (*writeUC)(uint8_t value);
    int8_t (*writeC)(int8_t value);
    uint16_t (*writeUS)(uint16_t value);
    int16_t (*writeS)(int16_t value);
    uint32_t (*writeUL)(uint32_t value);
    int32_t (*writeL)(int32_t value);
    uint32_t (*writeF)(float value);
    int64_t (*writeD)(double value);

    ByteOrder() { SetOrder(0); }
    void SetOrder(int32_t newOrder);

    uint8_t ReadUC(uint8_t raw) { return readUC(raw); }
    int8_t ReadC(int8_t raw) { return readC(raw); }
    uint16_t ReadUS(uint16_t raw) { return readUS(raw); }
    int16_t ReadS(int16_t raw) { return readS(raw); }
    uint32_t ReadUL(uint32_t raw) { return readUL(raw); }
    int32_t ReadL(int32_t raw) { return readL(raw); }
    float ReadF(uint32_t raw) { return readF(raw); }
    double ReadD(int64_t raw) { return readD(raw); }
    uint8_t WriteUC(uint8_t value) { return writeUC(value); }
    int8_t WriteC(int8_t value) { return writeC(value); }
    uint16_t WriteUS(uint16_t value) { return writeUS(value); }
    int16_t WriteS(int16_t value) { return writeS(value); }
    uint32_t WriteUL(uint32_t value) { return writeUL(value); }
    int32_t WriteL(int32_t value) { return writeL(value); }
    uint32_t WriteF(float value) { return writeF(value); }
    int64_t WriteD(double value) { return writeD(value); }

    // count source bytes become count * 8 bytes of 0 or 1; returns count * 8.
    int32_t ExpandBits(const uint8_t* source, uint8_t* destination, int32_t count);
    void ScaleBytes(uint8_t* buffer, int32_t length, int32_t factor);
    void InvertBytes(uint8_t* buffer, int32_t length);
};

#endif
