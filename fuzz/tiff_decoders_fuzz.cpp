// Fuzz target: the TIFF reader's LZW and Deflate stream decoders on any bytes, read in pieces of
// a size the input chooses, and horizontal differencing undone on what they give. The first
// byte chooses: bit 0 the decoder, bits 1-3 the piece size, bits 4-5 the sample width.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <files/tiff_decoders.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16)) return 0;
    const uint8_t choice = data[0];
    // An exactly sized copy: a read past the stream is a sanitizer report.
    const std::vector<uint8_t> stream(data + 1, data + size);
    const size_t piece = size_t{1} << ((choice >> 1) & 7) << 2; // 4 .. 512 bytes
    const int32_t sampleBytes = 1 << ((choice >> 4) & 3) % 3;    // 1, 2 or 4
    std::vector<uint8_t> out(piece);
    size_t total = 0;
    // LZW gives at most 4096 bytes a code; Deflate at most 1032 a byte.
    const size_t most = stream.size() * 4096 + 4096;
    LzwDecoder lzw;
    DeflateDecoder deflate;
    if (choice & 1) deflate.Start(stream.data(), stream.size());
    else lzw.Start(stream.data(), stream.size());
    for (;;) {
        const size_t got = (choice & 1) ? deflate.Read(out.data(), piece) : lzw.Read(out.data(), piece);
        if (got > piece) abort();
        total += got;
        if (total > most) abort();
        UndoHorizontalDifferencing(out.data(), static_cast<int64_t>(got / sampleBytes / 2), 2, sampleBytes, choice & 0x40);
        if (got < piece) break;
    }
    // An ended stream stays ended.
    if (((choice & 1) ? deflate.Read(out.data(), piece) : lzw.Read(out.data(), piece)) != 0) abort();
    return 0;
}
