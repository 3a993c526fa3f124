// The TIFF reader's compressions, each row of its table (files/tiff_read.cpp, COMPRESSIONS):
// the PackBits codec both ways and the stream decoder that reads it a piece at a time, long
// strips of every compression against what libtiff wrote, strips cut short, the bound that
// refuses a file too small for its picture, and the LZW form that is not decoded. Every
// compression and layout on files other programs wrote is in tiff_decode_test.cpp; the
// decoders on any bytes are fuzz targets (fuzz/tiff_decoders_fuzz.cpp, fuzz/packbits_fuzz.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <draw/image.h>
#include <engine/debug_log.h>
#include <files/packbits.h>
#include <files/tiff_codec.h>
#include <files/tiff_decoders.h>

#include "files_support.h"
#include "support/scratch_folder.h"

// libtiff writes the long strips; the web build has none (its wasm tests leave that test out).
#if __has_include(<tiffio.h>)
#include <tiffio.h>
#define ZELVO_HAVE_LIBTIFF 1
#endif

namespace {

using Bytes = std::vector<uint8_t>;
using files_test::Colours;
using files_test::Fixture;
using files_test::Loaded;
using files_test::LoadBytes;
using files_test::LoadInto;
using files_test::Ramp;
using files_test::ReadBytes;
using files_test::TiffBytes;

const std::string MISSING_DATA = "Load:Tiff: (Warning only) Pixel data missing - part of the image left black.\n";

Bytes Encode(const Bytes& source)
{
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
    const Bytes packed = {129, 5, 3, 1, 2, 3, 4};
    const Bytes out = Decode(packed, 130);
    ASSERT_EQ(out.size(), 130u);
    EXPECT_EQ(out[127], 5);
    EXPECT_EQ(out[128], 1);
    EXPECT_EQ(out[129], 2);
}

// Read in pieces of every size from 1 byte to more than the whole, the stream decoder gives
// what the whole-block decoder gives, then nothing: runs and literals split anywhere, a 128
// control byte, a literal cut by the end of the bytes and a run without its byte.
TEST(PackBitsDecoder, InPiecesOfAnySizeGivesWhatTheWholeBlockDecodes)
{
    Bytes block = Encode(NoThreeEqual(300));
    const Bytes runs = Encode(Bytes(1000, 9));
    block.insert(block.end(), runs.begin(), runs.end());
    block.push_back(128);
    const Bytes tail = Encode(NoThreeEqual(20));
    block.insert(block.end(), tail.begin(), tail.end());
    for (const Bytes& input : {block, Bytes(block.begin(), block.end() - 5), Bytes{0x05, 1, 2}, Bytes{0xFE}, Bytes{}}) {
        const Bytes whole = Decode(input, 1 << 20);
        for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{127}, size_t{128}, size_t{129}, whole.size() + 1}) {
            SCOPED_TRACE("input of " + std::to_string(input.size()) + " bytes, pieces of " + std::to_string(piece));
            PackBitsDecoder decoder;
            decoder.Start(input.data(), input.size());
            Bytes got;
            Bytes out(piece);
            for (size_t n; (n = decoder.Read(out.data(), piece)) > 0;) got.insert(got.end(), out.begin(), out.begin() + static_cast<long>(n));
            EXPECT_EQ(got, whole);
            EXPECT_EQ(decoder.Read(out.data(), piece), 0u);
        }
    }
}

#ifdef ZELVO_HAVE_LIBTIFF
// Long streams, written by libtiff here: one strip of 400 x 300 pixels, so that LZW codes grow
// to 12 bits and the table is cleared and filled again many times, and Deflate and PackBits
// strips run to hundreds of kilobytes; pictures of noise and of flat runs both.
TEST(TiffCompression, LongStripsOfEveryCompressionGiveBackWhatLibtiffWrote)
{
    ScratchFolder folder;
    TIFFSetWarningHandler(nullptr);
    const uint32_t width = 400, height = 300;
    for (int picture = 0; picture < 2; ++picture) {
        Bytes rgb(size_t{width} * height * 3);
        uint32_t noise = 99;
        for (size_t i = 0; i < rgb.size(); ++i) {
            noise = noise * 1103515245u + 12345u;
            rgb[i] = picture == 0 ? static_cast<uint8_t>(noise >> 24) : static_cast<uint8_t>((i / 3 / 37) * 11 + (noise >> 30));
        }
        const struct {
            uint16_t compression, predictor;
        } kinds[] = {{COMPRESSION_LZW, 1}, {COMPRESSION_LZW, 2}, {COMPRESSION_ADOBE_DEFLATE, 2}, {COMPRESSION_PACKBITS, 1}};
        for (const auto& kind : kinds) {
            SCOPED_TRACE("picture " + std::to_string(picture) + ", compression " + std::to_string(kind.compression) +
                         ", predictor " + std::to_string(kind.predictor));
            TIFF* tiff = TIFFOpen("long.tif", "w");
            ASSERT_NE(tiff, nullptr);
            TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
            TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, kind.compression);
            if (kind.predictor != 1) TIFFSetField(tiff, TIFFTAG_PREDICTOR, kind.predictor);
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
            for (uint32_t y = 0; y < height; ++y) {
                Bytes row(rgb.begin() + y * width * 3, rgb.begin() + (y + 1) * width * 3); // the predictor works in place
                ASSERT_GE(TIFFWriteScanline(tiff, row.data(), y, 0), 0);
            }
            TIFFClose(tiff);
            Image image;
            const Loaded loaded = LoadInto(folder.path() + "/long.tif", &image);
            EXPECT_EQ(loaded.out, "");
            ASSERT_EQ(image.width, static_cast<int32_t>(width));
            EXPECT_TRUE(Bytes(image.pixels, image.pixels + rgb.size()) == rgb);
        }
    }
}
#endif


// Where a compressed strip or tile's bytes end early (its byte count cut), the reader keeps the
// rows it decoded whole: every pixel is libtiff's or black, and the warning is printed.
TEST(TiffCompression, StripsAndTilesCutShortKeepTheirWholeRows)
{
    for (const char* name : {"rgb8_lzw", "rgb8_deflate_predictor", "rgb8_packbits", "rgb8_tiled_lzw", "grey2_lzw"}) {
        const Bytes whole = ReadBytes(Fixture(std::string(name) + ".tif"));
        Image full;
        ASSERT_EQ(LoadBytes(whole, &full).out, "");
        const Bytes reference = Colours(full);
        // The byte counts (tag 279 or 325) of this little-endian file, wherever they lie.
        const auto at16 = [&](size_t at) { return uint32_t(whole[at] | whole[at + 1] << 8); };
        const auto at32 = [&](size_t at) { return at16(at) | at16(at + 2) << 16; };
        const uint32_t ifd = at32(4);
        std::vector<size_t> countFields;
        uint32_t size = 4; // LONG or SHORT counts
        for (uint32_t i = 0; i < at16(ifd); ++i) {
            const size_t entry = ifd + 2 + 12 * i;
            if (at16(entry) != 279 && at16(entry) != 325) continue;
            const uint32_t count = at32(entry + 4);
            size = at16(entry + 2) == 3 ? 2 : 4;
            for (uint32_t k = 0; k < count; ++k) countFields.push_back(count * size <= 4 ? entry + 8 + size * k : at32(entry + 8) + size * k);
        }
        ASSERT_FALSE(countFields.empty());
        for (int eighths = 0; eighths < 8; ++eighths) {
            SCOPED_TRACE(std::string(name) + ", byte counts cut to " + std::to_string(eighths) + "/8");
            Bytes cut = whole;
            for (size_t field : countFields) {
                const uint32_t shorter = (size == 2 ? at16(field) : at32(field)) * eighths / 8;
                for (uint32_t b = 0; b < size; ++b) cut[field + b] = static_cast<uint8_t>(shorter >> (8 * b));
            }
            Image image;
            const Loaded loaded = LoadBytes(cut, &image);
            EXPECT_EQ(loaded.out, MISSING_DATA);
            ASSERT_EQ(image.width, full.width);
            const Bytes got = Colours(image);
            size_t kept = 0;
            for (size_t p = 0; p < got.size(); p += 3) {
                const bool same = std::equal(got.begin() + p, got.begin() + p + 3, reference.begin() + p);
                const bool black = got[p] == 0 && got[p + 1] == 0 && got[p + 2] == 0;
                ASSERT_TRUE(same || black) << "pixel " << p / 3;
                kept += same && !black;
            }
            if (eighths == 0) {
                EXPECT_EQ(kept, 0u);
            }
        }
    }
}


// A file of a few bytes that declares 65536 x 1024 pixels is refused before the 200 MB are taken,
// whatever its compression.
TEST(TiffCompression, AFileThatCannotHoldARowIsRefusedBeforeAnythingIsAllocated)
{
    struct Case {
        const char* what;
        uint32_t compression;
    };
    for (const Case& c : {Case{"uncompressed", 1}, Case{"LZW", 5}, Case{"Deflate", 8}, Case{"Deflate (the old number)", 32946},
                         Case{"PackBits", 32773}}) {
        SCOPED_TRACE(c.what);
        TiffBytes tiff;
        const uint32_t data = tiff.Append(Ramp(8));
        const uint32_t bits = tiff.AppendShorts({8, 8, 8});
        // A row of 196,608 bytes: more than Deflate's 1032 a byte makes of this file.
        tiff.Long(256, 65536);
        tiff.Long(257, 1024);
        tiff.Entry(258, 3, 3, bits);
        tiff.Short(259, c.compression);
        tiff.Short(262, 2);
        tiff.Long(273, data);
        tiff.Long(279, 8);
        Image image;
        image.Create(2, 2, IMG_32BIT);
        const Loaded loaded = LoadBytes(tiff.Finish(), &image);
        EXPECT_NE(loaded.out.find("cannot hold a row of 65536 x 1024 pixels - not loaded."), std::string::npos) << loaded.out;
        EXPECT_FALSE(loaded.fatal);
        EXPECT_EQ(image.width, 2); // left as it was
    }
}


// An LZW strip in the form libtiff wrote before 5.0 (codes least significant bit first) is
// left black and told.
TEST(TiffCompression, OldStyleLzwIsToldAndLeftBlack)
{
    TiffBytes tiff;
    const uint32_t data = tiff.Append({0x00, 0x01, 0x02, 0x03});
    tiff.Short(256, 1);
    tiff.Short(257, 1);
    tiff.Short(258, 8);
    tiff.Short(259, 5);
    tiff.Long(273, data);
    tiff.Long(279, 4);
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    Image image;
    EXPECT_EQ(LoadBytes(tiff.Finish(), &image).out, MISSING_DATA);
    EXPECT_NE(folder.Read("debug.txt").find("old-style LZW, from libtiff before 5.0, is not decoded"), std::string::npos);
}

} // namespace
