// The TIFF reader against libtiff on files other programs wrote (tests/fixtures/make-tiff-
// fixtures.sh: tiffcp and ImageMagick): compressed, predicted, planar, tiled, palette and narrow
// grey files load the pixels libtiff decodes from them; the kinds the reader refuses are told
// (standard output and debug.txt, naming the file) and leave the image as it was.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstring>
#include <string>
#include <vector>

#include <draw/image.h>
#include <engine/debug_log.h>
#include <files/tiff_codec.h>
#include <platform/testing/testing.h>

#include "files_support.h"
#include "support/scratch_folder.h"

namespace {

using files_test::Fixture;
using Bytes = std::vector<uint8_t>;

// The box is expected with this same text whichever compression was refused; the number itself
// appears only in debug.txt.
const std::string COMPRESSED_BOX =
    "TIF Load Error: LZW Compression not supported.\n\nZelvo does not support LZW compressed TIF images. Save "
    "your TIF image again and be sure that the LZW compression option is turned off.\n";

// What libtiff decodes, as 8-bit colour and alpha, top row first.
struct Decoded {
    // A width of 0 means libtiff could not decode the file, and callers must check for it before
    // they compare pixels.
    int width = 0, height = 0;
    Bytes rgb, alpha;
};

// Through TIFFReadRGBAImage: exactly the engine's conversion for samples of at most 8 bits,
// associated alpha and palettes of 16-bit entries.
Decoded LibtiffRgba(const std::string& path)
{
    Decoded d;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) return d;
    uint32_t w = 0, h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
    // The orientation argument puts the top row first, the order the comparison needs, as the
    // plain form of this call starts at the bottom. The last argument, 0, tells libtiff not to
    // stop at the first decoding error.
    if (TIFFReadRGBAImageOriented(tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        d.width = static_cast<int>(w);
        d.height = static_cast<int>(h);
        for (uint32_t p : raster) {
            // Colour goes into three bytes per pixel and alpha into an array of its own, the same
            // split as the pixels and alpha of Image.
            d.rgb.insert(d.rgb.end(), {uint8_t(TIFFGetR(p)), uint8_t(TIFFGetG(p)), uint8_t(TIFFGetB(p))});
            d.alpha.push_back(uint8_t(TIFFGetA(p)));
        }
    }
    TIFFClose(tiff);
    return d;
}

// Through TIFFReadScanline, for 16-bit RGB strips: libtiff decodes the samples (and undoes
// the predictor); the engine keeps the top 8 bits of each.
Decoded LibtiffHighBytes16(const std::string& path)
{
    Decoded d;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) return d;
    uint32_t w = 0, h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    // The scanline size is in bytes, and each sample takes two of them.
    std::vector<uint16_t> line(static_cast<size_t>(TIFFScanlineSize(tiff)) / 2);
    for (uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(tiff, line.data(), y, 0) < 0) break;
        // libtiff hands over samples in the machine's byte order, so the shift finds the high byte
        // for files of either order: 0x12AB gives 0x12.
        for (size_t i = 0; i < static_cast<size_t>(w) * 3; ++i) d.rgb.push_back(static_cast<uint8_t>(line[i] >> 8));
    }
    // After a failed row the data is too short, and the size stays 0 so that a partial picture is
    // not taken for a reference.
    if (d.rgb.size() == static_cast<size_t>(w) * h * 3) {
        d.width = static_cast<int>(w);
        d.height = static_cast<int>(h);
    }
    TIFFClose(tiff);
    return d;
}

// What a load tells the user, by its three routes: standard output, debug.txt and message boxes.
struct Outcome {
    std::string out;
    std::string log;
    std::vector<zelvo::platform::testing::MessageBoxRecord> boxes;
};

// Loads one file and collects what it reported. The path must be a full one, because the new
// ScratchFolder changes where relative names lead. Log, desktop and capture are set up before the
// load, so the outcome holds nothing from an earlier case.
Outcome LoadFixture(const std::string& path, Image* image)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    zelvo::testing::ResetDesktop();
    Outcome o;
    testing::internal::CaptureStdout();
    TiffCodec codec;
    codec.Load(path.c_str(), image);
    o.out = testing::internal::GetCapturedStdout();
    // The log is closed before it is read, so that its text is complete on disk.
    debugLog.CloseLog();
    o.log = folder.Read("debug.txt");
    o.boxes = zelvo::testing::MessageBoxes();
    return o;
}

// Selects the libtiff route and what is compared. Rgba also demands that the image has no alpha,
// RgbaWithAlpha compares the alpha bytes as well, and HighBytes16 is for 16-bit samples, for which
// the RGBA route is no exact reference.
enum class Oracle { Rgba, RgbaWithAlpha, HighBytes16 };

TEST(TiffDecode, EveryCompressionLayoutAndPaletteGivesWhatLibtiffDecodes)
{
    const struct {
        const char* name;
        Oracle oracle;
    } cases[] = {
        {"rgb8_packbits", Oracle::Rgba},
        {"rgb8_lzw", Oracle::Rgba},
        {"rgb8_lzw_predictor", Oracle::Rgba},
        {"rgb8_lzw_strips_be", Oracle::Rgba},
        {"rgb8_lzw_lsb_first", Oracle::Rgba},
        {"rgb8_deflate", Oracle::Rgba},
        {"rgb8_deflate_predictor", Oracle::Rgba},
        {"rgb8_deflate_32946", Oracle::Rgba},
        {"rgb16_lzw_predictor", Oracle::HighBytes16},
        {"rgb16_be_deflate_predictor", Oracle::HighBytes16},
        {"rgba8_assoc_lzw_predictor", Oracle::RgbaWithAlpha},
        {"rgb8_planar", Oracle::Rgba},
        {"rgb8_planar_lzw", Oracle::Rgba},
        {"rgba8_assoc_planar_packbits", Oracle::RgbaWithAlpha},
        {"rgb8_tiled", Oracle::Rgba},
        {"rgb8_tiled_lzw", Oracle::Rgba},
        {"rgb8_tiled_deflate_be", Oracle::Rgba},
        {"rgb8_tiled_planar_packbits", Oracle::Rgba},
        {"grey8_tiled_lzw", Oracle::Rgba},
        // 800 x 607 WhiteIsZero in tiles of 256 x 256 that overhang the right and bottom edges.
        {"bilevel_miniswhite_tiles_overhang_lzw", Oracle::Rgba},
        {"bilevel_miniswhite_tiles_overhang_packbits", Oracle::Rgba},
        {"grey8_deflate", Oracle::Rgba},
        {"palette8", Oracle::Rgba},
        {"palette4", Oracle::Rgba},
        {"palette2", Oracle::Rgba},
        {"palette8_lzw", Oracle::Rgba},
        {"palette4_packbits", Oracle::Rgba},
        {"grey4", Oracle::Rgba},
        {"grey2", Oracle::Rgba},
        {"grey4_miniswhite", Oracle::Rgba},
        {"grey2_lzw", Oracle::Rgba},
        {"bilevel_packbits", Oracle::Rgba},
        {"bilevel_lsb_first", Oracle::Rgba},
        // The first set, uncompressed, against libtiff as well.
        {"rgb8_le", Oracle::Rgba},
        {"rgb8_strips_be", Oracle::Rgba},
        {"rgb8_short_strips", Oracle::Rgba},
        {"rgba8_assoc", Oracle::RgbaWithAlpha},
        {"grey8_miniswhite", Oracle::Rgba},
        {"bilevel_miniswhite", Oracle::Rgba},
    };
    TIFFSetWarningHandler(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Fixture(std::string(c.name) + ".tif");
        const Decoded want = c.oracle == Oracle::HighBytes16 ? LibtiffHighBytes16(path) : LibtiffRgba(path);
        ASSERT_GT(want.width, 0) << "libtiff cannot read it";
        Image image;
        const Outcome o = LoadFixture(path, &image);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.log, "");
        EXPECT_TRUE(o.boxes.empty());
        ASSERT_EQ(image.width, want.width);
        ASSERT_EQ(image.height, want.height);
        const size_t n = static_cast<size_t>(want.width) * want.height;
        // Associated alpha: libtiff gives the stored, premultiplied colours; the reader makes
        // them straight, so that preparing the picture premultiplies them once.
        const bool associated = std::string(c.name).find("_assoc") != std::string::npos;
        EXPECT_EQ(Bytes(image.pixels, image.pixels + n * 3), associated ? files_test::Straight(want.rgb, want.alpha) : want.rgb);
        if (c.oracle == Oracle::RgbaWithAlpha) {
            ASSERT_EQ(image.format, IMG_32BIT | IMG_ALPHA);
            EXPECT_EQ(Bytes(image.alpha, image.alpha + n), want.alpha);
        } else {
            EXPECT_EQ(image.format, IMG_32BIT);
        }
    }
}

TEST(TiffDecode, WhatCannotBeShownTruthfullyIsRefusedAndTold)
{
    // The reason is the middle part of the reported line. For cmyk8 that is "Load:Tiff: ", the
    // path, ": CMYK (separated) pictures" and " - not loaded.".
    const struct {
        const char* name;
        const char* reason; // in the line on standard output and in debug.txt
        bool box;           // a compression still not decoded: the Part's box
    } cases[] = {
        {"cmyk8", "CMYK (separated) pictures", false},
        {"lab8", "CIELab pictures", false},
        {"ycbcr8", "YCbCr pictures", false},
        {"float32", "floating-point samples", false},
        {"signed16", "signed samples", false},
        {"rgb12", "12 bits per sample", false},
        {"jpeg", "Compression 7 is not decoded", true},
        {"ccitt_g4", "Compression 4 is not decoded", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Fixture(std::string(c.name) + ".tif");
        Image image;
        const Outcome o = LoadFixture(path, &image);
        const std::string line = "Load:Tiff: " + path + ": " + c.reason + " - not loaded.\n";
        // A refused compression is told in the box and leaves standard output empty; the other
        // kinds print the line and open no box. The log gets the line in both cases.
        if (c.box) {
            ASSERT_EQ(o.boxes.size(), 1u);
            EXPECT_EQ(o.boxes[0].caption, "Zelvo Error");
            EXPECT_EQ(o.boxes[0].text, COMPRESSED_BOX);
            EXPECT_EQ(o.out, "");
            EXPECT_EQ(o.log, line + "  ");
        } else {
            EXPECT_TRUE(o.boxes.empty());
            EXPECT_EQ(o.out, line);
            EXPECT_EQ(o.log, line + "  ");
        }
        // A null pointer and format 0 are what the new Image is expected to have kept, so a
        // refusal must come before anything is stored in it.
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.format, 0);
    }
}

} // namespace
