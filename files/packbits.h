// packbits.h: the PackBits run-length scheme (TIFF Compression 32773), both ways.
//
//   uint8_t packed[n + (n + 126) / 127];                  // the encoder's worst case
//   int32_t size = PackBitsEncode(source, packed, n);
//   int32_t back = PackBitsDecode(packed, output, size);  // == n
//
// A block is a run of packets, each opened by a control byte c: 0..127, c + 1 literal bytes
// follow; 129..255, one byte follows and stands for 257 - c copies of itself; 128, nothing.
// The encoder writes literals of 1 to 127 bytes and runs of 3 to 127 (a literal stops just
// before three equal bytes); the decoder accepts every control byte.
//
// Neither allocates. The decoder never reads past its count bytes of input: a last packet cut
// short is decoded as far as its bytes go (a run without its byte writes nothing). The three-
// argument decoder trusts the caller for room; the four-argument one writes at most capacity
// bytes and stops there, for input from outside.
#ifndef ZELVO_FILES_PACKBITS_H
#define ZELVO_FILES_PACKBITS_H

#include <cstdint>

int32_t PackBitsEncode(const uint8_t* source, uint8_t* destination, int32_t count);
int32_t PackBitsDecode(const uint8_t* source, uint8_t* destination, int32_t count);
int32_t PackBitsDecode(const uint8_t* source, uint8_t* destination, int32_t count, int32_t capacity);

#endif
