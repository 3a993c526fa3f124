#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <draw/image.h>
#include <engine/debug_log.h>
#include <files/tiff_codec.h>
#include <platform/testing.h>

#include "files_support.h"
#include "support/run_game.h"
#include "support/scratch_folder.h"

namespace {

using files_test::Fixture;
using files_test::ReadBytes;
using files_test::TiffBytes;
using Bytes = std::vector<uint8_t>;

const std::string CORRUPTED = "Load:Tiff: File is corrupted, or is not a .TIFF file.\n";
const std::string MULTIPLE = "Load:Tiff: (Warning only) File contains multiple tiff images - reading only first.\n";
const std::string MISSING_DATA = "Load:Tiff: (Warning only) Pixel data missing - part of the image left black.\n";
const std::string SIZE_REFUSED = "Load:Tiff: Image size not supported - not loaded.\n";
const std::string COMPRESSED_BOX =
    "TIF Load Error: LZW Compression not supported.\n\nZelvo does not support LZW compressed TIF images. Save "
    "your TIF image again and be sure that the LZW compression option is turned off.\n";

struct Loaded {
    std::string out;  // standard output
    bool fatal = false;
    int boxes = 0;
};

// Loads path into image, catching fatal ends; what the reader printed and showed comes back.
Loaded LoadInto(const std::string& path, Image* image)
{
    zelvo::testing::ResetDesktop();
    files_test::CatchFatalEnds guard;
    Loaded result;
    testing::internal::CaptureStdout();
    try {
        TiffCodec codec;
        codec.Load(path.c_str(), image);
        EXPECT_EQ(codec.done, 1);
    } catch (const files_test::FatalEndReached&) {
        result.fatal = true;
    }
    result.out = testing::internal::GetCapturedStdout();
    result.boxes = static_cast<int>(zelvo::testing::MessageBoxes().size());
    return result;
}

Loaded LoadBytes(const Bytes& bytes, Image* image)
{
    ScratchFolder folder;
    files_test::WriteBytes("in.tif", bytes);
    return LoadInto(folder.path() + "/in.tif", image);
}

Bytes Colours(const Image& image)
{
    return Bytes(image.pixels, image.pixels + static_cast<size_t>(image.width) * image.height * 3);
}

Bytes AlphaPlane(const Image& image)
{
    return Bytes(image.alpha, image.alpha + static_cast<size_t>(image.width) * image.height);
}

// What ImageMagick decodes from each fixture, against what Load makes of it.
enum class Expect { Rgb, Rgba, HighBytes16, Grey, GreyHighBytes16, GreyAlpha, StripBytes };

struct FixtureCase {
    const char* name;
    int32_t width, height;
    Expect expect;
    uint8_t format;
    std::string out;
    int boxes;
};

TEST(TiffLoad, EveryPeerMadeFileGivesThePixelsThePeerDecodes)
{
    const FixtureCase cases[] = {
        {"rgb8_le", 7, 5, Expect::Rgb, IMG_32BIT, "", 0},
        {"rgb8_be", 7, 5, Expect::Rgb, IMG_32BIT, "", 0},
        {"rgb8_strips_le", 7, 10, Expect::Rgb, IMG_32BIT, "", 0},
        {"rgb8_strips_be", 7, 10, Expect::Rgb, IMG_32BIT, "", 0},
        {"rgb8_short_strips", 7, 10, Expect::Rgb, IMG_32BIT, "", 0},
        {"rgb16_le", 7, 5, Expect::HighBytes16, IMG_32BIT, "", 0},
        {"rgb16_be", 7, 5, Expect::HighBytes16, IMG_32BIT, "", 0},
        {"rgb32_le", 7, 5, Expect::HighBytes16, IMG_32BIT, "", 0},
        {"rgb32_be", 7, 5, Expect::HighBytes16, IMG_32BIT, "", 0},
        {"rgba8_unassoc", 7, 5, Expect::Rgba, IMG_32BIT | IMG_ALPHA, "", 0},
        {"rgba8_assoc", 7, 5, Expect::Rgba, IMG_32BIT | IMG_ALPHA, "", 0},
        {"rgba16_be", 7, 5, Expect::Rgba, IMG_32BIT | IMG_ALPHA, "", 0},
        {"grey8", 7, 5, Expect::Grey, IMG_32BIT, "", 0},
        {"grey16_be", 7, 5, Expect::GreyHighBytes16, IMG_32BIT, "", 0},
        {"grey8_miniswhite", 7, 5, Expect::Grey, IMG_32BIT, "", 0},
        {"greya8", 7, 5, Expect::GreyAlpha, IMG_32BIT | IMG_ALPHA, "", 0},
        {"bilevel_minisblack", 13, 4, Expect::Grey, IMG_32BIT, "", 0},
        {"bilevel_miniswhite", 13, 4, Expect::Grey, IMG_32BIT, "", 0},
        {"multi", 7, 5, Expect::Rgb, IMG_32BIT, MULTIPLE, 0},
        // Compressed: one message box, then the stored bytes are taken as rows.
        {"rgb8_packbits", 7, 5, Expect::StripBytes, IMG_32BIT, "", 1},
        {"rgb8_lzw", 7, 5, Expect::StripBytes, IMG_32BIT, "", 1},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = Fixture(c.name);
        Image image;
        const Loaded loaded = LoadInto(base + ".tif", &image);
        EXPECT_FALSE(loaded.fatal);
        EXPECT_EQ(loaded.out, c.out);
        EXPECT_EQ(loaded.boxes, c.boxes);
        if (c.boxes) {
            EXPECT_EQ(zelvo::testing::MessageBoxes()[0].caption, "Zelvo Error");
            EXPECT_EQ(zelvo::testing::MessageBoxes()[0].text, COMPRESSED_BOX);
        }
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        EXPECT_EQ(image.format, c.format);
        const size_t n = static_cast<size_t>(c.width) * c.height;
        Bytes rgb, alpha;
        switch (c.expect) {
        case Expect::Rgb: rgb = ReadBytes(base + ".rgb"); break;
        case Expect::Rgba: {
            const Bytes rgba = ReadBytes(base + ".rgba");
            ASSERT_EQ(rgba.size(), n * 4);
            for (size_t i = 0; i < n; ++i) {
                rgb.insert(rgb.end(), rgba.begin() + 4 * i, rgba.begin() + 4 * i + 3);
                alpha.push_back(rgba[4 * i + 3]);
            }
            break;
        }
        case Expect::HighBytes16: {
            // ImageMagick would round to 8 bits; the reader keeps the most significant byte.
            const Bytes wide = ReadBytes(base + ".rgb16");
            ASSERT_EQ(wide.size(), n * 6);
            for (size_t i = 0; i < n * 3; ++i) rgb.push_back(wide[2 * i]);
            break;
        }
        case Expect::GreyHighBytes16: {
            const Bytes wide = ReadBytes(base + ".gray16");
            ASSERT_EQ(wide.size(), n * 2);
            for (size_t i = 0; i < n; ++i) rgb.insert(rgb.end(), {wide[2 * i], wide[2 * i], wide[2 * i]});
            break;
        }
        case Expect::Grey:
        case Expect::GreyAlpha: {
            const Bytes grey = ReadBytes(base + ".gray");
            ASSERT_EQ(grey.size(), n);
            for (uint8_t g : grey) rgb.insert(rgb.end(), {g, g, g});
            if (c.expect == Expect::GreyAlpha) alpha = ReadBytes(base + ".alpha");
            break;
        }
        case Expect::StripBytes: {
            rgb = ReadBytes(base + ".strip");
            ASSERT_GE(rgb.size(), n * 3);
            rgb.resize(n * 3);
            break;
        }
        }
        EXPECT_EQ(Colours(image), rgb);
        if (!alpha.empty()) {
            EXPECT_EQ(AlphaPlane(image), alpha);
        }
    }
}

TEST(TiffLoad, TheSixteenAndThirtyTwoBitSampleKeepsItsMostSignificantByteInEitherOrder)
{
    struct Case {
        bool big;
        uint16_t bits;
        Bytes sample;
        uint8_t kept;
    };
    const Case cases[] = {
        {false, 16, {0x12, 0x34}, 0x34},
        {true, 16, {0x12, 0x34}, 0x12},
        {false, 32, {0x12, 0x34, 0x56, 0x78}, 0x78},
        {true, 32, {0x12, 0x34, 0x56, 0x78}, 0x12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + (c.big ? " big-endian" : " little-endian"));
        TiffBytes tiff(c.big);
        Bytes pixel;
        for (int s = 0; s < 3; ++s) pixel.insert(pixel.end(), c.sample.begin(), c.sample.end());
        const uint32_t strip = tiff.Append(pixel);
        const uint32_t bits = tiff.AppendShorts({c.bits, c.bits, c.bits});
        tiff.Short(256, 1);
        tiff.Short(257, 1);
        tiff.Entry(258, 3, 3, bits);
        tiff.Long(273, strip);
        Image image;
        EXPECT_EQ(LoadBytes(tiff.Finish(), &image).out, "");
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_EQ(Colours(image), (Bytes{c.kept, c.kept, c.kept}));
    }
}

TEST(TiffLoad, AMissingFileShowsTheNotFoundBoxAndLoadImageStillPrepares)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    zelvo::testing::ResetDesktop();
    files_test::UsePixelFormat565();
    Image image;
    TiffCodec().LoadImage("nowhere/sprite.tif", &image, DRAW_ALPHA);
    ASSERT_EQ(zelvo::testing::MessageBoxes().size(), 1u);
    const auto& box = zelvo::testing::MessageBoxes()[0];
    EXPECT_EQ(box.caption, "Zelvo Error");
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(box.text,
              ".TIF File Not Found: nowhere/sprite.tif\n\nMake sure paths and names of TIF images are correct. If you "
              "started the game outside of Visual C++, make sure the executable is in the correct location to find images.");
    EXPECT_EQ(folder.Read("debug.txt"), "File::Open: File does not exist for read.\n  ");
    // SetPurpose ran on the empty image.
    EXPECT_EQ(image.purpose, DRAW_ALPHA);
    EXPECT_EQ(image.purposePending, 0);
    EXPECT_EQ(image.format, IMG_16BIT | IMG_ALPHA);
    EXPECT_EQ(image.pixels, nullptr);
}

TEST(TiffLoad, LoadImageHandsTheFilesAlphaToTheMaskedPreparation)
{
    files_test::UsePixelFormat565();
    zelvo::testing::ResetDesktop();
    Image image;
    TiffCodec().LoadImage(Fixture("rgba8_unassoc.tif").c_str(), &image, DRAW_MASKED);
    EXPECT_EQ(image.format, IMG_16BIT | IMG_MASKED);
    EXPECT_EQ(image.alpha, nullptr);
    const Bytes rgba = ReadBytes(Fixture("rgba8_unassoc.rgba"));
    for (int i = 0; i < 35; ++i) {
        const uint16_t p = image.Pixels16()[i];
        const uint8_t* s = &rgba[4 * static_cast<size_t>(i)];
        uint16_t expected = static_cast<uint16_t>(((s[0] >> 3) << 11) | ((s[1] >> 2) << 5) | (s[2] >> 3));
        if (expected == 0) expected = 1;
        if (s[3] == 0) expected = 0;
        EXPECT_EQ(p, expected) << "pixel " << i;
    }
}

TEST(TiffLoad, FilesThatAreNotTiffEndTheProcessWithTheCorruptedLine)
{
    ScratchFolder folder;
    files_test::WriteBytes(folder.path() + "/bitmap.tif", {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0});
    const GameRun run = RunGame("files_scenarios", {"ZELVO_TEST_SCENARIO=load " + folder.path() + "/bitmap.tif 1"});
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.out, CORRUPTED);

    TiffBytes five;
    const uint32_t bits = five.AppendShorts({8, 8, 8, 8, 8});
    five.Short(256, 1);
    five.Short(257, 1);
    five.Entry(258, 3, 5, bits);
    files_test::WriteBytes(folder.path() + "/five.tif", five.Finish());
    const GameRun unknown = RunGame("files_scenarios", {"ZELVO_TEST_SCENARIO=load " + folder.path() + "/five.tif 1"});
    EXPECT_EQ(unknown.exitCode, 255);
    EXPECT_EQ(unknown.out, "Load:Tiff: Unknown TIFF mode.\n");
}

TEST(TiffLoad, AGoodFileInAFreshProcessReturnsAndPrepares)
{
    const GameRun run = RunGame("files_scenarios", {"ZELVO_TEST_SCENARIO=load " + Fixture("rgb8_le.tif") + " 2"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "returned 7x5 format 0x10\n");
}

// ---------------------------------------------------------------------------------------------
// Files from outside: every case below must load what it can, refuse or end as the reader says,
// and never read or write outside a buffer (the sanitizer build runs these too).

Bytes Rgb8File(uint32_t width, uint32_t height, const Bytes& pixels, uint32_t stripAt = 0)
{
    TiffBytes tiff;
    const uint32_t at = tiff.Append(pixels);
    tiff.Rgb8(width, height, stripAt ? stripAt : at);
    return tiff.Finish();
}

Bytes Ramp(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
    return b;
}

TEST(TiffHostile, RowsWiderThanTheOldRowBufferLoadWhole)
{
    const Bytes pixels = Ramp(4000 * 2 * 3); // 12000 bytes a row
    Image image;
    EXPECT_EQ(LoadBytes(Rgb8File(4000, 2, pixels), &image).out, "");
    ASSERT_EQ(image.width, 4000);
    EXPECT_EQ(Colours(image), pixels);
}

TEST(TiffHostile, SizesThatCannotBeAPictureAreRefusedAndTheImageLeftAlone)
{
    const uint32_t sizes[][2] = {{0, 5}, {5, 0}, {0x10000, 0x10000}, {0x7FFFFFFF, 1}, {0x80000000u, 2}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        TiffBytes tiff;
        const uint32_t at = tiff.Append(Ramp(12));
        const uint32_t bits = tiff.AppendShorts({8, 8, 8});
        tiff.Long(256, size[0]);
        tiff.Long(257, size[1]);
        tiff.Entry(258, 3, 3, bits);
        tiff.Long(273, at);
        tiff.Long(278, 1);
        Image image;
        const Loaded loaded = LoadBytes(tiff.Finish(), &image);
        EXPECT_FALSE(loaded.fatal);
        EXPECT_EQ(loaded.out, SIZE_REFUSED);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.format, 0);
    }
}

TEST(TiffHostile, StripsOutsideTheFileLeaveBlackRowsAndAWarning)
{
    // 0xFFFFFFFF and 0xFFFFFFFE would be the start and the end of the file to a 32-bit Seek.
    for (uint32_t offset : {0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u, 5000u}) {
        SCOPED_TRACE(offset);
        Image image;
        const Loaded loaded = LoadBytes(Rgb8File(2, 2, Ramp(12), offset), &image);
        EXPECT_EQ(loaded.out, MISSING_DATA);
        ASSERT_EQ(image.width, 2);
        EXPECT_EQ(Colours(image), Bytes(12, 0));
    }
}

struct StripLayout {
    const char* what;
    uint16_t offsetsType;
    std::vector<uint32_t> offsets; // strip starts, as rows of the 6-row picture (at * rowBytes)
    bool rowsPerStripGiven;
    uint32_t rowsPerStrip;
    int rowsLoaded;                // rows that come out right; the rest are black
    bool warning;
};

TEST(TiffHostile, StripCountsAndRowsPerStripThatDisagreeLoadWhatIsThere)
{
    const uint32_t width = 3, height = 6, rowBytes = width * 3;
    const Bytes pixels = Ramp(rowBytes * height);
    const StripLayout cases[] = {
        {"three strips as listed", 4, {0, 2, 4}, true, 2, 6, false},
        {"SHORT offsets", 3, {0, 2, 4}, true, 2, 6, false},
        {"two SHORT offsets in the value field", 3, {0, 3}, true, 3, 6, false},
        {"fewer offsets than strips", 4, {0, 2}, true, 2, 4, true},
        {"more offsets than strips", 4, {0, 2, 4, 6}, true, 2, 6, false},
        {"RowsPerStrip 0: one strip", 4, {0}, true, 0, 6, false},
        {"no RowsPerStrip: one strip", 4, {0}, false, 0, 6, false},
        {"RowsPerStrip past the image", 4, {0}, true, 0xFFFFFFFFu, 6, false},
        {"no StripOffsets entry at all", 0, {}, true, 6, 0, true},
    };
    for (const StripLayout& c : cases) {
        SCOPED_TRACE(c.what);
        TiffBytes tiff;
        const uint32_t data = tiff.Append(pixels);
        const uint32_t bits = tiff.AppendShorts({8, 8, 8});
        std::vector<uint32_t> starts;
        for (uint32_t row : c.offsets) starts.push_back(data + row * rowBytes);
        tiff.Short(256, width);
        tiff.Short(257, height);
        tiff.Entry(258, 3, 3, bits);
        if (c.offsetsType == 4) {
            if (starts.size() == 1) tiff.Long(273, starts[0]);
            else tiff.Entry(273, 4, static_cast<uint32_t>(starts.size()), tiff.AppendLongs(starts));
        } else if (c.offsetsType == 3) {
            if (starts.size() == 2) {
                tiff.Entry(273, 3, 2, starts[0] | (starts[1] << 16)); // both in the value field
            } else {
                std::vector<uint16_t> shorts(starts.begin(), starts.end());
                tiff.Entry(273, 3, static_cast<uint32_t>(shorts.size()), tiff.AppendShorts(shorts));
            }
        }
        if (c.rowsPerStripGiven) tiff.Long(278, c.rowsPerStrip);
        Image image;
        const Loaded loaded = LoadBytes(tiff.Finish(), &image);
        EXPECT_EQ(loaded.out, c.warning ? MISSING_DATA : "");
        ASSERT_EQ(image.height, 6);
        Bytes expected = pixels;
        std::fill(expected.begin() + c.rowsLoaded * rowBytes, expected.end(), 0);
        EXPECT_EQ(Colours(image), expected);
    }
}

TEST(TiffHostile, AStripOffsetListOutsideTheFileLeavesBlackRows)
{
    TiffBytes tiff;
    const uint32_t bits = tiff.AppendShorts({8, 8, 8});
    tiff.Short(256, 2);
    tiff.Short(257, 4);
    tiff.Entry(258, 3, 3, bits);
    tiff.Entry(273, 4, 4, 0xFFFFFFF0u);
    tiff.Short(278, 1);
    Image image;
    EXPECT_EQ(LoadBytes(tiff.Finish(), &image).out, MISSING_DATA);
    EXPECT_EQ(Colours(image), Bytes(24, 0));
}

TEST(TiffHostile, SamplesOfMixedSizesAndUnmatchedExtraSamplesReadNothingAmiss)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> bits;
        bool extraSamples;
        uint8_t format;
        bool decoded;
    };
    const Case cases[] = {
        {"16, 8, 8: not decoded", {16, 8, 8}, false, IMG_32BIT, false},
        {"ExtraSamples with three samples: no alpha", {8, 8, 8}, true, IMG_32BIT, true},
        {"four samples without ExtraSamples: the fourth skipped", {8, 8, 8, 8}, false, IMG_32BIT, true},
        {"12-bit samples: not decoded", {12, 12, 12}, false, IMG_32BIT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t samples = c.bits.size();
        const Bytes pixels = Ramp(4 * samples * c.bits[0] / 8); // two pixels by two, if decoded
        TiffBytes tiff;
        const uint32_t data = tiff.Append(pixels);
        const uint32_t bits = tiff.AppendShorts(c.bits);
        tiff.Short(256, 2);
        tiff.Short(257, 2);
        tiff.Entry(258, 3, static_cast<uint32_t>(samples), bits);
        tiff.Long(273, data);
        if (c.extraSamples) tiff.Short(338, 2);
        Image image;
        const Loaded loaded = LoadBytes(tiff.Finish(), &image);
        EXPECT_FALSE(loaded.fatal);
        EXPECT_EQ(image.format, c.format);
        Bytes expected(12, 0);
        if (c.decoded)
            for (size_t p = 0; p < 4; ++p)
                for (size_t s = 0; s < 3; ++s) expected[p * 3 + s] = pixels[p * samples + s];
        EXPECT_EQ(Colours(image), expected);
    }
}

TEST(TiffHostile, APaletteImageLeavesTheImageAsItWas)
{
    TiffBytes tiff;
    const uint32_t data = tiff.Append(Ramp(4));
    tiff.Short(256, 2);
    tiff.Short(257, 2);
    tiff.Short(258, 8);
    tiff.Short(262, 3);
    tiff.Long(273, data);
    Image image;
    EXPECT_EQ(LoadBytes(tiff.Finish(), &image).out, "");
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.format, 0);
}

TEST(TiffHostile, DirectoriesThatLeaveTheFileEndWithTheCorruptedLine)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&, const TiffBytes&)> spoil;
    };
    auto set32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    const Case cases[] = {
        {"directory offset past the end", [&](Bytes& b, const TiffBytes&) { set32(b, 4, static_cast<uint32_t>(b.size())); }},
        {"directory offset 0xFFFFFFFF", [&](Bytes& b, const TiffBytes&) { set32(b, 4, 0xFFFFFFFFu); }},
        {"entry count past the end", [](Bytes& b, const TiffBytes& t) { b[t.directoryAt] = 200; }},
        {"BitsPerSample values past the end",
         [&](Bytes& b, const TiffBytes& t) { set32(b, t.directoryAt + 2 + 2 * 12 + 8, 0xFFFFFFFEu); }},
        {"the next-directory offset cut off", [](Bytes& b, const TiffBytes&) { b.resize(b.size() - 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiffBytes tiff;
        const uint32_t at = tiff.Append(Ramp(12));
        tiff.Rgb8(2, 2, at);
        Bytes bytes = tiff.Finish();
        c.spoil(bytes, tiff);
        Image image;
        const Loaded loaded = LoadBytes(bytes, &image);
        EXPECT_TRUE(loaded.fatal);
        EXPECT_EQ(loaded.out, CORRUPTED);
    }
}

// A file cut at every byte: the header and directory (the writer puts them first) end with the
// corrupted line; a cut in the pixels loads the rows that are whole.
TEST(TiffHostile, AFileCutAtAnyByteNeverReadsOutsideWhatIsThere)
{
    ScratchFolder folder;
    Image source;
    source.Create(2, 2, IMG_32BIT);
    for (int i = 0; i < 12; ++i) source.pixels[i] = static_cast<uint8_t>(10 + i);
    TiffCodec writer;
    writer.mode = TIFF_RGB;
    writer.bitDepth = 8;
    writer.Save("whole.tif", &source);
    const Bytes whole = ReadBytes(folder.path() + "/whole.tif");
    ASSERT_EQ(whole.size(), 216u);
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        Image image;
        const Loaded loaded = LoadBytes(Bytes(whole.begin(), whole.begin() + static_cast<long>(length)), &image);
        if (length < 188) { // the BitsPerSample values end at 188
            EXPECT_TRUE(loaded.fatal);
            EXPECT_EQ(loaded.out, CORRUPTED);
            continue;
        }
        EXPECT_EQ(loaded.out, MISSING_DATA);
        const size_t wholeRows = length < 204 ? 0 : (length - 204) / 6;
        Bytes expected(source.pixels, source.pixels + 12);
        std::fill(expected.begin() + static_cast<long>(wholeRows * 6), expected.end(), 0);
        EXPECT_EQ(Colours(image), expected);
    }
    // And the same for a file whose directory follows the pixels, as most writers do it.
    const Bytes peer = ReadBytes(Fixture("rgb8_strips_be.tif"));
    for (size_t length = 0; length < peer.size(); ++length) {
        Image image;
        const Loaded loaded = LoadBytes(Bytes(peer.begin(), peer.begin() + static_cast<long>(length)), &image);
        // The last bytes may be text no reader needs; every other cut is seen.
        EXPECT_TRUE(loaded.fatal ? loaded.out == CORRUPTED : (loaded.out == MISSING_DATA || loaded.out.empty()))
            << length << ": " << loaded.out;
    }
}

} // namespace
