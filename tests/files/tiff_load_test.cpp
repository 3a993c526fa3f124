/*
 * Loads TIFF files through TiffCodec and compares size, format, colours, alpha, printed lines and
 * message boxes with the expected ones. Input is either a fixture whose pixels lie beside it as
 * raw dumps, or a file assembled with TiffBytes: blocks are appended first, and the offsets that
 * gives back go into directory entries before Finish yields the bytes. LoadInto and LoadBytes
 * return the outcome, with a flag for loads that end fatally, while RunGame checks the real exit
 * code in a child process. The debug log, the desktop's list of message boxes and the pixel format
 * are shared by the process, so a test that relies on one sets it up before loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <draw/image.h>
#include <engine/debug_log.h>
#include <files/tiff_codec.h>
#include <platform/testing/testing.h>

#include "files_support.h"
#include "support/run_game.h"
#include "support/scratch_folder.h"

namespace {

using files_test::Fixture;
using files_test::ReadBytes;
using files_test::TiffBytes;
using files_test::AlphaPlane;
using files_test::Colours;
using files_test::Loaded;
using files_test::LoadBytes;
using files_test::LoadInto;
using files_test::Ramp;
using Bytes = std::vector<uint8_t>;

// Compared with the whole of standard output, so a fatal load must print this line and nothing
// after it.
const std::string CORRUPTED = "Load:Tiff: File is corrupted, or is not a .TIFF file.\n";
// A warning does not stop the load: the first picture's pixels are still compared.
const std::string MULTIPLE = "Load:Tiff: (Warning only) File contains multiple tiff images - reading only first.\n";
// Printed once for a load however many strips are lost, and the image keeps its full size.
const std::string MISSING_DATA = "Load:Tiff: (Warning only) Pixel data missing - part of the image left black.\n";
// Goes with an image left without pixels and with format 0, and the process carries on.
const std::string SIZE_REFUSED = "Load:Tiff: Image size not supported - not loaded.\n";
const std::string COMPRESSED_BOX =
    "TIF Load Error: LZW Compression not supported.\n\nZelvo does not support LZW compressed TIF images. Save "
    "your TIF image again and be sure that the LZW compression option is turned off.\n";

// What ImageMagick decodes from each fixture, against what Load makes of it.
enum class Expect { Rgb, Rgba, HighBytes16, Grey, GreyHighBytes16, GreyAlpha };

// One fixture and what loading it must give. The name is the part shared by the .tif and its raw
// dumps.
struct FixtureCase {
    const char* name;
    int32_t width, height;
    Expect expect;
    // Compared for equality, so a stray flag fails as surely as a lacking one; IMG_ALPHA must be
    // there exactly when alpha is expected.
    uint8_t format;
    // The complete standard output; empty means the load must be silent.
    std::string out;
    int boxes;
};

// Each row picks, by its Expect value, the dump to read and how to turn it into 8-bit RGB and
// alpha, which are then compared with the image.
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
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No extension yet: the picture and its dumps differ only in the suffix added below.
        const std::string base = Fixture(c.name);
        Image image;
        const Loaded loaded = LoadInto(base + ".tif", &image);
        EXPECT_FALSE(loaded.fatal);
        EXPECT_EQ(loaded.out, c.out);
        EXPECT_EQ(loaded.boxes, c.boxes);
        // The size must match before the planes are compared, because n and the dump lengths are
        // worked out from the expected size.
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        EXPECT_EQ(image.format, c.format);
        const size_t n = static_cast<size_t>(c.width) * c.height;
        Bytes rgb, alpha;
        switch (c.expect) {
        case Expect::Rgb: rgb = ReadBytes(base + ".rgb"); break;
        case Expect::Rgba: {
            const Bytes rgba = ReadBytes(base + ".rgba");
            // Stops here on a short dump, since the loop indexes up to byte 4 * n - 1.
            ASSERT_EQ(rgba.size(), n * 4);
            for (size_t i = 0; i < n; ++i) {
                // The end iterator is exclusive: for i = 1 this copies bytes 4, 5 and 6, and byte
                // 7 goes to alpha.
                rgb.insert(rgb.end(), rgba.begin() + 4 * i, rgba.begin() + 4 * i + 3);
                alpha.push_back(rgba[4 * i + 3]);
            }
            break;
        }
        case Expect::HighBytes16: {
            // ImageMagick would round to 8 bits; the reader keeps the most significant byte.
            const Bytes wide = ReadBytes(base + ".rgb16");
            ASSERT_EQ(wide.size(), n * 6);
            // Two bytes per sample with the high byte first, so the even positions hold what the
            // reader keeps: sample 5 is at bytes 10 and 11, and byte 10 is taken. The 32-bit
            // fixtures use the same dump, as their top byte is also that of the 16-bit value.
            for (size_t i = 0; i < n * 3; ++i) rgb.push_back(wide[2 * i]);
            break;
        }
        case Expect::GreyHighBytes16: {
            const Bytes wide = ReadBytes(base + ".gray16");
            ASSERT_EQ(wide.size(), n * 2);
            // The one grey byte is repeated three times because a loaded image holds RGB even for
            // a grey file.
            for (size_t i = 0; i < n; ++i) rgb.insert(rgb.end(), {wide[2 * i], wide[2 * i], wide[2 * i]});
            break;
        }
        case Expect::Grey:
        case Expect::GreyAlpha: {
            const Bytes grey = ReadBytes(base + ".gray");
            ASSERT_EQ(grey.size(), n);
            for (uint8_t g : grey) rgb.insert(rgb.end(), {g, g, g});
            // Only this kind has an alpha dump; for plain grey the vector stays empty and the
            // alpha comparison is skipped.
            if (c.expect == Expect::GreyAlpha) alpha = ReadBytes(base + ".alpha");
            break;
        }
        }
        // rgba8_assoc.rgba holds the stored samples: premultiplied, which the reader undoes.
        if (std::string(c.name) == "rgba8_assoc") rgb = files_test::Straight(rgb, alpha);
        EXPECT_EQ(Colours(image), rgb);
        // Nothing goes unchecked when alpha is empty: the format comparison has already required
        // that IMG_ALPHA is not set.
        if (!alpha.empty()) {
            EXPECT_EQ(AlphaPlane(image), alpha);
        }
    }
}

// Builds a one-pixel picture whose three samples have the same bytes, so a wrong choice of byte
// shows as a wrong colour.
TEST(TiffLoad, TheSixteenAndThirtyTwoBitSampleKeepsItsMostSignificantByteInEitherOrder)
{
    struct Case {
        bool big;
        uint16_t bits;
        // The bytes as they lie in the file, not a number: 12 34 is 0x3412 in little-endian order,
        // whose top byte is 0x34, and 0x1234 in big-endian order, whose top byte is 0x12.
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
        // Three SHORT values take 6 bytes and the value field of an entry has 4, so they are
        // stored apart and the entry gets their offset.
        const uint32_t bits = tiff.AppendShorts({c.bits, c.bits, c.bits});
        // Tags 256 and 257 are the width and height, 258 is BitsPerSample and 273 is StripOffsets.
        // There is no RowsPerStrip, which makes the whole picture one strip.
        tiff.Short(256, 1);
        tiff.Short(257, 1);
        tiff.Entry(258, 3, 3, bits);
        tiff.Long(273, strip);
        Image image;
        EXPECT_EQ(LoadBytes(tiff.Finish(), &image).out, "");
        // Colours reads the pixel plane, so the test stops here if nothing was loaded.
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_EQ(Colours(image), (Bytes{c.kept, c.kept, c.kept}));
    }
}

// A file that cannot be opened is not fatal: Load reports it in a box and in the log, and
// LoadImage goes on to prepare the empty image for its purpose.
TEST(TiffLoad, AMissingFileShowsTheNotFoundBoxAndLoadImageStillPrepares)
{
    ScratchFolder folder;
    // Must be open before the load, because both the file layer's line and the codec's line are
    // compared below.
    debugLog.OpenLog("debug.txt");
    zelvo::testing::ResetDesktop();
    // Fixes the target format, so that the prepared image has to come out as IMG_16BIT.
    files_test::UsePixelFormat565();
    Image image;
    TiffCodec().LoadImage("nowhere/sprite.tif", &image, DRAW_ALPHA);
    // The size is asserted first because the next line takes element 0.
    ASSERT_EQ(zelvo::testing::MessageBoxes().size(), 1u);
    const auto& box = zelvo::testing::MessageBoxes()[0];
    EXPECT_EQ(box.caption, "Zelvo Error");
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(box.text,
              ".TIF File Not Found: nowhere/sprite.tif\n\nMake sure paths and names of TIF images are correct. If you "
              "started the game outside of Visual C++, make sure the executable is in the correct location to find images.");
    EXPECT_EQ(folder.Read("debug.txt"),
              "File::Open: File does not exist for read.\n  Load:Tiff: nowhere/sprite.tif: File not found - not loaded.\n  ");
    // SetPurpose ran on the empty image.
    EXPECT_EQ(image.purpose, DRAW_ALPHA);
    // Zero shows that the purpose was applied at once and not put off until pixels arrive.
    EXPECT_EQ(image.purposePending, 0);
    EXPECT_EQ(image.format, IMG_16BIT | IMG_ALPHA);
    EXPECT_EQ(image.pixels, nullptr);
}

// Follows alpha through LoadImage with DRAW_MASKED: afterwards there is no alpha plane, and
// transparency lives in the 16-bit pixels as the value 0.
TEST(TiffLoad, LoadImageHandsTheFilesAlphaToTheMaskedPreparation)
{
    files_test::UsePixelFormat565();
    zelvo::testing::ResetDesktop();
    Image image;
    TiffCodec().LoadImage(Fixture("rgba8_unassoc.tif").c_str(), &image, DRAW_MASKED);
    EXPECT_EQ(image.format, IMG_16BIT | IMG_MASKED);
    // The mask has been folded into the pixels, so a separate plane must not remain.
    EXPECT_EQ(image.alpha, nullptr);
    const Bytes rgba = ReadBytes(Fixture("rgba8_unassoc.rgba"));
    // 35 is the 7 x 5 pixels of the fixture.
    for (int i = 0; i < 35; ++i) {
        const uint16_t p = image.Pixels16()[i];
        const uint8_t* s = &rgba[4 * static_cast<size_t>(i)];
        // Packs 5, 6 and 5 bits, dropping the low ones: 255, 128, 8 gives 31 << 11 | 32 << 5 | 1,
        // which is 0xFC01.
        uint16_t expected = static_cast<uint16_t>(((s[0] >> 3) << 11) | ((s[1] >> 2) << 5) | (s[2] >> 3));
        // Zero means transparent, so a colour that packs to 0, such as 7, 3, 7, is moved to 1. The
        // alpha test must come after this, or transparent pixels would be expected as 1 too.
        if (expected == 0) expected = 1;
        if (s[3] == 0) expected = 0;
        EXPECT_EQ(p, expected) << "pixel " << i;
    }
}

// These loads end the process, so they run in a child whose exit code, output and debug.txt can be
// read afterwards.
TEST(TiffLoad, FilesThatAreNotTiffEndTheProcessWithTheCorruptedLine)
{
    ScratchFolder folder;
    // Ten bytes are enough to hold a TIFF header, so the file is rejected for its first bytes and
    // not for being too short.
    files_test::WriteBytes(folder.path() + "/bitmap.tif", {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0});
    const GameRun run = RunGame("files_scenarios", {"ZELVO_TEST_SCENARIO=load " + folder.path() + "/bitmap.tif 1"});
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.out, CORRUPTED);
    // The developer's first look names the file and what was wrong with it.
    EXPECT_NE(ReadFile(run.folder + "/debug.txt")
                  .find("Load:Tiff: " + folder.path() + "/bitmap.tif: File is corrupted, or is not a .TIFF file (no TIFF header).\n"),
              std::string::npos);

    // A BitsPerSample entry without values names no mode at all (five and more values are
    // colour, alpha and extra samples: they load).
    TiffBytes none;
    none.Short(256, 1);
    none.Short(257, 1);
    // Type 3 is SHORT; the count is 0, so the value field means nothing and the entry is present
    // but empty.
    none.Entry(258, 3, 0, 0);
    files_test::WriteBytes(folder.path() + "/none.tif", none.Finish());
    const GameRun unknown = RunGame("files_scenarios", {"ZELVO_TEST_SCENARIO=load " + folder.path() + "/none.tif 1"});
    EXPECT_EQ(unknown.exitCode, 255);
    // A different line from the corrupted one: the directory itself could be read, only the mode
    // could not be told from it.
    EXPECT_EQ(unknown.out, "Load:Tiff: Unknown TIFF mode.\n");
    EXPECT_NE(ReadFile(unknown.folder + "/debug.txt").find(folder.path() + "/none.tif: Unknown TIFF mode: BitsPerSample has 0 values."),
              std::string::npos);
}

// The counterpart of the test above: the same scenario with a good file exits with 0, so the 255
// there comes from the files and not from the way the child is run.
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
    // Writes a one-strip RGB file of the given size. The size is not checked against the pixels,
    // so callers can make the two disagree.
    TiffBytes tiff;
    const uint32_t at = tiff.Append(pixels);
    // A stripAt of 0 stands for the real position of the pixels, so offset 0 itself cannot be
    // asked for here.
    tiff.Rgb8(width, height, stripAt ? stripAt : at);
    return tiff.Finish();
}

TEST(TiffHostile, RowsWiderThanTheOldRowBufferLoadWhole)
{
    const Bytes pixels = Ramp(4000 * 2 * 3); // 12000 bytes a row
    Image image;
    EXPECT_EQ(LoadBytes(Rgb8File(4000, 2, pixels), &image).out, "");
    ASSERT_EQ(image.width, 4000);
    // Compares both rows, 24000 bytes, so a row that was cut or ran into the next one would show.
    EXPECT_EQ(Colours(image), pixels);
}

TEST(TiffHostile, SizesThatCannotBeAPictureAreRefusedAndTheImageLeftAlone)
{
    // Besides zero sizes, these are values that break 32-bit arithmetic: 0x10000 x 0x10000 and
    // 0x80000000 x 2 are both 2^32 and wrap to 0, and 0x80000000 and above are negative as
    // int32_t.
    const uint32_t sizes[][2] = {{0, 5}, {5, 0}, {0x10000, 0x10000}, {0x7FFFFFFF, 1}, {0x80000000u, 2}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        TiffBytes tiff;
        // Real pixels at a valid offset, so the size is the only reason left to refuse the file.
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
        // Refusal comes before the image is touched: no pixels and no format, just as it was
        // constructed.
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
        // The header and directory are sound and only the strip position is wrong. 5000 is simply
        // past the end of this small file, while the others are also extreme as 32-bit numbers.
        const Loaded loaded = LoadBytes(Rgb8File(2, 2, Ramp(12), offset), &image);
        EXPECT_EQ(loaded.out, MISSING_DATA);
        ASSERT_EQ(image.width, 2);
        // 12 is 2 x 2 pixels of 3 bytes: the image is created at full size and cleared, not left
        // uninitialised.
        EXPECT_EQ(Colours(image), Bytes(12, 0));
    }
}

// One way of describing the strips of the same 3 x 6 picture, and how much of it must load.
struct StripLayout {
    const char* what;
    // The TIFF type of the StripOffsets entry: 4 for LONG, 3 for SHORT, 0 to write no entry at
    // all.
    uint16_t offsetsType;
    std::vector<uint32_t> offsets; // strip starts, as rows of the 6-row picture (at * rowBytes)
    // Separate from the value, because leaving the entry out and writing 0 into it are two cases.
    bool rowsPerStripGiven;
    uint32_t rowsPerStrip;
    int rowsLoaded;                // rows that come out right; the rest are black
    bool warning;
};

// The pixels are stored once as a single block, and each case only describes them differently, so
// the expected picture is always the first rowsLoaded rows followed by black.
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
        // Turns a row number into a file offset: row 2 starts 18 bytes after the data, at 9 bytes
        // a row.
        for (uint32_t row : c.offsets) starts.push_back(data + row * rowBytes);
        tiff.Short(256, width);
        tiff.Short(257, height);
        tiff.Entry(258, 3, 3, bits);
        if (c.offsetsType == 4) {
            // A single LONG fits the value field and is stored there itself; with more of them the
            // field holds the offset of a list.
            if (starts.size() == 1) tiff.Long(273, starts[0]);
            else tiff.Entry(273, 4, static_cast<uint32_t>(starts.size()), tiff.AppendLongs(starts));
        } else if (c.offsetsType == 3) {
            if (starts.size() == 2) {
                // In this little-endian file the first value is the low half: starts of 8 and 35
                // give 0x00230008.
                tiff.Entry(273, 3, 2, starts[0] | (starts[1] << 16)); // both in the value field
            } else {
                // Narrows the offsets to 16 bits, which holds because the file is far smaller than
                // 64 KiB.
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
        // With two strips of two rows listed, rowsLoaded is 4 and the bytes from 36 to 53 are
        // expected to be 0.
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
    // Four LONGs from 0xFFFFFFF0 end exactly at 2^32, so an end computed in 32 bits would wrap to
    // 0 and look as if it lay inside the file.
    tiff.Entry(273, 4, 4, 0xFFFFFFF0u);
    tiff.Short(278, 1);
    Image image;
    // One line for four lost strips. Unlike BitsPerSample values outside the file, a lost offset
    // list does not end the load fatally.
    EXPECT_EQ(LoadBytes(tiff.Finish(), &image).out, MISSING_DATA);
    EXPECT_EQ(Colours(image), Bytes(24, 0));
}

// BitsPerSample, SamplesPerPixel and ExtraSamples may disagree about the number of samples; each
// case fixes which of them counts, or the reason given for refusing.
TEST(TiffHostile, SampleCountsAndSizesDecodeAsLibtiffTakesThemOrAreRefused)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> bits;  // the BitsPerSample values
        uint32_t samplesPerPixel;    // 0: no SamplesPerPixel entry
        bool extraSamples;
        uint8_t format;              // 0: refused, the image left as it was
        // Set exactly for the cases whose format is 0; it decides below whether the message or the
        // pixels are checked.
        const char* refusal;
    };
    const Case cases[] = {
        {"16, 8, 8", {16, 8, 8}, 0, false, 0, "samples of different sizes (16 and 8 bits)"},
        {"12-bit samples", {12, 12, 12}, 0, false, 0, "12 bits per sample"},
        {"ExtraSamples with three samples: no alpha", {8, 8, 8}, 0, true, IMG_32BIT, nullptr},
        {"four samples without ExtraSamples: the fourth skipped", {8, 8, 8, 8}, 0, false, IMG_32BIT, nullptr},
        {"four samples with ExtraSamples: alpha", {8, 8, 8, 8}, 0, true, IMG_32BIT | IMG_ALPHA, nullptr},
        {"one BitsPerSample value for three samples", {8}, 3, false, IMG_32BIT, nullptr},
        {"three values, SamplesPerPixel 4 and ExtraSamples", {8, 8, 8}, 4, true, IMG_32BIT | IMG_ALPHA, nullptr},
        {"nine samples", {8, 8, 8}, 9, false, 0, "9 samples per pixel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SamplesPerPixel wins over the number of BitsPerSample values when both are given, as in
        // the case of one value for three samples.
        const size_t samples = c.samplesPerPixel ? c.samplesPerPixel : c.bits.size();
        // Four pixels of tightly packed samples: 4 samples of 8 bits make 16 bytes, 3 samples of
        // 12 bits make 18.
        const Bytes pixels = Ramp(4 * samples * c.bits[0] / 8); // two pixels by two, if decoded
        TiffBytes tiff;
        const uint32_t data = tiff.Append(pixels);
        // Up to two SHORTs would fit the value field, and here a short list has a single value, so
        // it is passed directly; three or more need an offset.
        const uint32_t bits = c.bits.size() > 2 ? tiff.AppendShorts(c.bits) : c.bits[0];
        tiff.Short(256, 2);
        tiff.Short(257, 2);
        tiff.Entry(258, 3, static_cast<uint32_t>(c.bits.size()), bits);
        tiff.Long(273, data);
        if (c.samplesPerPixel) tiff.Short(277, c.samplesPerPixel);
        // Tag 338 is ExtraSamples and 2 means unassociated alpha, so the colours are expected as
        // stored, with no division by alpha.
        if (c.extraSamples) tiff.Short(338, 2);
        Image image;
        const Loaded loaded = LoadBytes(tiff.Finish(), &image);
        EXPECT_FALSE(loaded.fatal);
        EXPECT_EQ(image.format, c.format);
        if (c.refusal) {
            EXPECT_EQ(image.pixels, nullptr);
            // rfind with position 0 can match only at the start, so this checks the prefix; the
            // path in between varies with the folder.
            EXPECT_EQ(loaded.out.rfind("Load:Tiff: ", 0), 0u);
            EXPECT_NE(loaded.out.find(std::string("in.tif: ") + c.refusal + " - not loaded.\n"), std::string::npos) << loaded.out;
            continue;
        }
        EXPECT_EQ(loaded.out, "");
        Bytes expected(12, 0), alpha;
        for (size_t p = 0; p < 4; ++p) {
            // Pixel p starts at p * samples, so with four samples pixel 1 starts at byte 4 and the
            // fourth sample is stepped over.
            for (size_t s = 0; s < 3; ++s) expected[p * 3 + s] = pixels[p * samples + s];
            // The remainder keeps the index inside the data when there are three samples: for p =
            // 3 it gives 9 + 0, where 9 + 3 would be one past the 12 bytes. Those values are then
            // not compared, as the image has no alpha.
            alpha.push_back(pixels[p * samples + 3 % samples]);
        }
        EXPECT_EQ(Colours(image), expected);
        if (image.format & IMG_ALPHA) {
            EXPECT_EQ(AlphaPlane(image), alpha);
        }
    }
}

// A 1-bit palette needs 3 x 2 entries, stored part by part: pixel value v takes entries v, 2 + v
// and 4 + v.
TEST(TiffHostile, PaletteImagesNeedTheirColorMap)
{
    struct Case {
        const char* what;
        // In the 16-bit map pixel 1 takes 0xFF00, 0x0001 and 0x9ABC and becomes FF 00 9A. In the
        // map whose values all fit a byte they are kept as they are, so its 0x01 stays 1.
        std::vector<uint16_t> map; // empty: no ColorMap entry
        Bytes expected;            // empty: refused
    };
    // A 1-bit palette: index 0 and 1 of each part, red, green, blue.
    const Case cases[] = {
        {"no ColorMap", {}, {}},
        {"a ColorMap too short for the bits", {0x1200, 0x3400}, {}},
        {"16-bit entries: their top 8 bits", {0x12FF, 0xFF00, 0x3400, 0x0001, 0x5678, 0x9ABC}, {0x12, 0x34, 0x56, 0xFF, 0x00, 0x9A}},
        {"8-bit entries, as some writers make them", {0x12, 0xFF, 0x34, 0x01, 0x56, 0x9A}, {0x12, 0x34, 0x56, 0xFF, 0x01, 0x9A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiffBytes tiff;
        // 0x40 is 01000000 in binary, and the leftmost bit is the first pixel.
        const uint32_t data = tiff.Append({0x40}); // pixels 0, 1 of a 2 x 1 picture
        tiff.Short(256, 2);
        tiff.Short(257, 1);
        tiff.Short(258, 1);
        // Tag 262 is PhotometricInterpretation; 3 makes the samples indexes into the ColorMap, tag
        // 320.
        tiff.Short(262, 3);
        tiff.Long(273, data);
        if (!c.map.empty()) {
            // Two SHORTs go into the value field itself, first one in the low half, so this map is
            // readable and merely too short.
            if (c.map.size() == 2) tiff.Entry(320, 3, 2, c.map[0] | (c.map[1] << 16));
            else tiff.Entry(320, 3, static_cast<uint32_t>(c.map.size()), tiff.AppendShorts(c.map));
        }
        Image image;
        const Loaded loaded = LoadBytes(tiff.Finish(), &image);
        if (c.expected.empty()) {
            EXPECT_EQ(image.pixels, nullptr);
            EXPECT_EQ(image.format, 0);
            // The 6 in the message is worked out from the bit depth: three parts of 2^1 entries.
            EXPECT_NE(loaded.out.find("a palette picture without a ColorMap of 6 entries - not loaded.\n"), std::string::npos) << loaded.out;
            continue;
        }
        EXPECT_EQ(loaded.out, "");
        EXPECT_EQ(image.format, IMG_32BIT);
        EXPECT_EQ(Colours(image), c.expected);
    }
}

// Each case adds entries to the same 4 x 4 file to ask for one form that is refused; the refusal
// is an ordinary return, not a fatal end.
TEST(TiffHostile, StoredFormsTheReaderDoesNotDecodeAreTold)
{
    struct Case {
        const char* what;
        // Runs after the size and strip entries are written and before Finish, so it can only add
        // to the directory.
        std::function<void(TiffBytes&)> entries;
        const char* told; // in the line on standard output
    };
    const Case cases[] = {
        {"Predictor 2 on 4-bit samples", [](TiffBytes& t) { t.Short(258, 4), t.Short(259, 5), t.Short(317, 2); },
         "horizontal differencing of 4-bit samples - not loaded.\n"},
        {"Predictor 3", [](TiffBytes& t) { t.Short(258, 8), t.Short(259, 8), t.Short(317, 3); }, "Predictor 3 - not loaded.\n"},
        {"PlanarConfiguration 3", [](TiffBytes& t) { t.Short(258, 8), t.Short(284, 3); }, "PlanarConfiguration 3 - not loaded.\n"},
        {"tiles of no width", [](TiffBytes& t) { t.Short(258, 8), t.Short(322, 0), t.Short(323, 16), t.Long(324, 8); },
         "tiles of 0 x 16 - not loaded.\n"},
        {"a transparency mask", [](TiffBytes& t) { t.Short(258, 1), t.Short(262, 4); }, "transparency masks - not loaded.\n"},
        {"RGB of one sample", [](TiffBytes& t) { t.Short(258, 8), t.Short(262, 2); }, "RGB pictures of 1 samples - not loaded.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiffBytes tiff;
        // 64 bytes are more than the 16 that a 4 x 4 picture of one 8-bit sample needs, so lack of
        // data is not what stops the load.
        const uint32_t data = tiff.Append(Ramp(64));
        tiff.Short(256, 4);
        tiff.Short(257, 4);
        tiff.Long(273, data);
        c.entries(tiff);
        Image image;
        const Loaded loaded = LoadBytes(tiff.Finish(), &image);
        EXPECT_FALSE(loaded.fatal);
        EXPECT_EQ(image.pixels, nullptr);
        const std::string& out = loaded.out;
        // Compares only the end, since the line begins with a path. The length test must come
        // first: with a shorter output the subtraction would wrap and compare would throw.
        EXPECT_TRUE(out.size() >= strlen(c.told) && out.compare(out.size() - strlen(c.told), std::string::npos, c.told) == 0) << out;
    }
}

// Starts each time from a valid 2 x 2 file and spoils one place, so the corrupted line can be
// traced to that change.
TEST(TiffHostile, DirectoriesThatLeaveTheFileEndWithTheCorruptedLine)
{
    struct Case {
        const char* what;
        // Gets the finished bytes to change and the writer, whose directoryAt tells where the
        // directory begins.
        std::function<void(Bytes&, const TiffBytes&)> spoil;
    };
    // Writes the low byte first, which matches the little-endian files TiffBytes makes by default.
    auto set32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // The BitsPerSample case skips the 2-byte entry count, two 12-byte entries and the 8 bytes of
    // tag, type and count, landing on the value field of the third entry. A count of 200 asks for
    // 2400 bytes of entries, far more than the file has.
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
    // Values 10 to 21 are never 0, so a row that loaded cannot be mistaken for a black one.
    for (int i = 0; i < 12; ++i) source.pixels[i] = static_cast<uint8_t>(10 + i);
    TiffCodec writer;
    // Mode and depth belong to the codec and are read by Save, so they are set before it.
    writer.mode = TIFF_RGB;
    writer.bitDepth = 8;
    writer.Save("whole.tif", &source);
    const Bytes whole = ReadBytes(folder.path() + "/whole.tif");
    // The limits 188 and 204 below hold only for this layout: 204 bytes up to the pixels and 12
    // bytes of pixels. If the writer's layout changes, the test stops here instead of failing at
    // odd lengths.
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
        // The loop ends at 215 bytes, so at least one pixel byte is always cut off and the warning
        // is due each time.
        EXPECT_EQ(loaded.out, MISSING_DATA);
        // Rows are 6 bytes and a partly present row does not count: 209 bytes give 0 rows, 210 to
        // 215 give 1. The test for 204 also keeps the unsigned subtraction from wrapping.
        const size_t wholeRows = length < 204 ? 0 : (length - 204) / 6;
        Bytes expected(source.pixels, source.pixels + 12);
        std::fill(expected.begin() + static_cast<long>(wholeRows * 6), expected.end(), 0);
        EXPECT_EQ(Colours(image), expected);
    }
    // And the same for a file whose directory follows the pixels, as most writers do it.
    const Bytes peer = ReadBytes(Fixture("rgb8_strips_be.tif"));
    // Only the outcome is checked here, not the pixels: a cut either ends with the corrupted line,
    // warns, or goes unnoticed.
    for (size_t length = 0; length < peer.size(); ++length) {
        Image image;
        const Loaded loaded = LoadBytes(Bytes(peer.begin(), peer.begin() + static_cast<long>(length)), &image);
        // The last bytes may be text no reader needs; every other cut is seen.
        EXPECT_TRUE(loaded.fatal ? loaded.out == CORRUPTED : (loaded.out == MISSING_DATA || loaded.out.empty()))
            << length << ": " << loaded.out;
    }
}

} // namespace

namespace {

// A 64 x 512 picture in strips of one row, LZW (tiffcp), its StripByteCounts as told: true,
// missing (the entry renamed to a tag nobody reads), or lying (every count the file's size).
Bytes StripsWithCounts(const Bytes& lzw, const char* counts)
{
    // Works on a copy, because the caller passes the same bytes again for the next kind.
    Bytes file = lzw;
    // Low byte first, so the helpers below only suit a little-endian classic TIFF.
    const auto u16 = [&](size_t at) { return static_cast<uint32_t>(file[at] | file[at + 1] << 8); };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    // Bytes 4 to 7 of a classic header hold the offset of the first directory.
    const size_t directory = u32(4);
    for (uint32_t i = 0, n = u16(directory); i < n; ++i) {
        // The directory is a 2-byte count followed by 12-byte entries: tag at 0, type at 2, count
        // at 4, value or offset at 8.
        const size_t entry = directory + 2 + 12 * i;
        // 279 is StripByteCounts; the other entries are left as they are.
        if (u16(entry) != 279) continue;
        if (std::string(counts) == "missing") {
            // 65000 is 0xFDE8, stored low byte first. Renaming the tag keeps the directory's size,
            // so no offset in the file has to move.
            file[entry] = 0xE8; // 65000
            file[entry + 1] = 0xFD;
        } else if (std::string(counts) == "lying") {
            // SHORT or LONG values, each as large as it can be up to the file's size.
            const size_t values = u32(entry + 8);
            // Type 3 is SHORT, 2 bytes a value; otherwise the values are taken as 4-byte LONGs.
            const int size = u16(entry + 2) == 3 ? 2 : 4;
            // The cap keeps the lie large: without it a size of 70000 stored in a SHORT would be
            // cut to 4464.
            const uint64_t lie = std::min<uint64_t>(file.size(), size == 2 ? 0xFFFF : 0xFFFFFFFF);
            for (uint32_t k = 0; k < u32(entry + 4); ++k)
                for (int b = 0; b < size; ++b) file[values + size * k + b] = static_cast<uint8_t>(lie >> (8 * b));
        }
    }
    // For "true" neither branch applies and the bytes come back unchanged.
    return file;
}

// Guards the cost as well as the result: the picture must load the same with true, absent or
// excessive counts, and the stored bytes read must stay within a limit.
TEST(TiffHostile, MissingOrLyingStripByteCountsReadNoMoreThanTheRowsNeed)
{
    if (system("command -v tiffcp >/dev/null 2>&1") != 0) GTEST_SKIP() << "tiffcp (libtiff-tools) is not installed";
    // The codec, the shell command and the byte helpers use the same relative names below, so they
    // all have to work in this folder.
    ScratchFolder folder;
    Image picture;
    picture.Create(64, 512, IMG_32BIT);
    // Mixes a fast and a slow pattern, so rows differ and a strip decoded into the wrong row would
    // be seen.
    for (int i = 0; i < 64 * 512 * 3; ++i) picture.pixels[i] = static_cast<uint8_t>((i * 31) ^ (i >> 7));
    TiffCodec writer;
    writer.mode = TIFF_RGB;
    writer.bitDepth = 8;
    writer.Save("plain.tif", &picture);
    // One row per strip gives 512 strips, which makes reading too much per strip add up to
    // something measurable.
    ASSERT_EQ(system("tiffcp -c lzw -r 1 plain.tif lzw.tif"), 0);
    const Bytes lzw = files_test::ReadBytes("lzw.tif");
    for (const char* counts : {"true", "missing", "lying"}) {
        SCOPED_TRACE(counts);
        files_test::WriteBytes("in.tif", StripsWithCounts(lzw, counts));
        Image image;
        // A named codec, because storedBytesRead is looked at after Load. The limit is twice the
        // file plus 1024 bytes for each of the 512 strips.
        TiffCodec codec;
        testing::internal::CaptureStdout();
        codec.Load("in.tif", &image);
        // Not even a warning is expected when the counts are absent or too large, since every row
        // can still be decoded.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(Colours(image), Colours(picture));
        // 512 strips that each read the rest of the file would read it 256 times over.
        EXPECT_LE(codec.storedBytesRead, 2 * lzw.size() + 512 * 1024u) << "file of " << lzw.size() << " bytes";
    }
}

} // namespace

namespace {

// Alpha and more extra samples (Photoshop's alpha and a spot channel), and a palette picture
// with alpha: the first extra sample is alpha, the others are left out with a line.
TEST(TiffLoad, ExtraSamplesPastAlphaAreLeftOutAndPalettesTakeAlpha)
{
    // A two-pixel picture with interleaved samples. The number of bits values is also the number
    // of samples per pixel.
    struct Case {
        const char* what;
        uint16_t photometric;
        std::vector<uint16_t> bits;
        std::vector<uint16_t> extra;  // ExtraSamples values
        Bytes pixels;                 // 2 x 1, as stored
        Bytes rgb, alpha;             // what loads
        const char* line;             // in debug.txt, or empty
    };
    // In the first case each pixel is five bytes: 10, 20, 30 are the colour, 200 is alpha and 7 is
    // dropped. The leading ExtraSamples value 2 marks unassociated alpha, so the colours stay as
    // stored.
    const Case cases[] = {
        {"RGB, alpha and one more", 2, {8, 8, 8, 8, 8}, {2, 0}, {10, 20, 30, 200, 7, 40, 50, 60, 100, 9},
         {10, 20, 30, 40, 50, 60}, {200, 100}, "(Warning only) 2 extra samples: the first is taken as alpha, the others are left out."},
        {"grey, alpha and two more", 1, {8, 8, 8, 8}, {2, 0, 0}, {90, 255, 1, 2, 80, 0, 3, 4},
         {90, 90, 90, 80, 80, 80}, {255, 0}, "(Warning only) 3 extra samples: the first is taken as alpha, the others are left out."},
        {"palette with alpha", 3, {8, 8}, {2}, {1, 128, 0, 64}, {0x11, 0x22, 0x33, 0xAA, 0xBB, 0xCC}, {128, 64}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and log for each case, so a line from an earlier case cannot satisfy the
        // search below.
        ScratchFolder folder;
        debugLog.OpenLog("debug.txt");
        TiffBytes tiff;
        const uint32_t data = tiff.Append(c.pixels);
        tiff.Short(256, 2);
        tiff.Short(257, 1);
        // Two SHORTs are packed into the value field, 8 and 8 giving 0x00080008; longer lists are
        // appended and the field gets their offset.
        if (c.bits.size() * 2 <= 4) tiff.Entry(258, 3, static_cast<uint32_t>(c.bits.size()), c.bits[0] | (c.bits.size() > 1 ? c.bits[1] << 16 : 0));
        else tiff.Entry(258, 3, static_cast<uint32_t>(c.bits.size()), tiff.AppendShorts(c.bits));
        tiff.Short(259, 1);
        tiff.Short(262, c.photometric);
        tiff.Long(273, data);
        tiff.Short(277, static_cast<uint32_t>(c.bits.size()));
        tiff.Short(278, 1);
        tiff.Long(279, static_cast<uint32_t>(c.pixels.size()));
        // The same rule on its own count, which can differ from the one above: five bits values
        // are stored apart while their two ExtraSamples values fit inside.
        if (c.extra.size() * 2 <= 4) tiff.Entry(338, 3, static_cast<uint32_t>(c.extra.size()), c.extra[0] | (c.extra.size() > 1 ? c.extra[1] << 16 : 0));
        else tiff.Entry(338, 3, static_cast<uint32_t>(c.extra.size()), tiff.AppendShorts(c.extra));
        if (c.photometric == 3) {
            // 256 reds, then 256 greens, then 256 blues. The first stored pixel has index 1 and
            // becomes 11 22 33, the second has index 0 and becomes AA BB CC.
            std::vector<uint16_t> map(3 * 256, 0);
            map[1] = 0x1100, map[256 + 1] = 0x2200, map[512 + 1] = 0x3300;
            map[0] = 0xAA00, map[256] = 0xBB00, map[512] = 0xCC00;
            tiff.Entry(320, 3, 3 * 256, tiff.AppendShorts(map));
        }
        Image image;
        const Loaded loaded = LoadBytes(tiff.Finish(), &image);
        EXPECT_FALSE(loaded.fatal);
        // The note about samples left out goes to debug.txt alone; standard output stays empty in
        // these cases.
        EXPECT_EQ(loaded.out, "");
        ASSERT_EQ(image.width, 2);
        ASSERT_EQ(image.format, IMG_32BIT | IMG_ALPHA);
        EXPECT_EQ(Colours(image), c.rgb);
        EXPECT_EQ(AlphaPlane(image), c.alpha);
        // Closed before reading, so that the whole log is in the file.
        debugLog.CloseLog();
        const std::string log = folder.Read("debug.txt");
        if (*c.line) {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        } else {
            // An exact match: one alpha sample with nothing left out must not be remarked on.
            EXPECT_EQ(log, "");
        }
    }
}

// BigTIFF (tiffcp -8): 64-bit offsets and counts, 20-byte entries; the pixels are those of the
// classic file it was made from.
TEST(TiffLoad, BigTiffFilesLoadAsTheirClassicOriginals)
{
    // Skipped without the tool, because the BigTIFF files are made on the spot and not kept as
    // fixtures.
    if (system("command -v tiffcp >/dev/null 2>&1") != 0) GTEST_SKIP() << "tiffcp (libtiff-tools) is not installed";
    for (const char* name : {"rgb8_le", "rgb8_strips_be", "rgb8_lzw_predictor", "rgb8_tiled_lzw", "rgba8_assoc_planar_packbits",
                             "palette8", "grey16_be", "bilevel_miniswhite"}) {
        SCOPED_TRACE(name);
        ScratchFolder folder;
        const std::string classic = files_test::Fixture(std::string(name) + ".tif");
        ASSERT_EQ(system(("tiffcp -8 " + classic + " big.tif").c_str()), 0);
        const Bytes big = files_test::ReadBytes("big.tif");
        // Guards the two bytes read next.
        ASSERT_GE(big.size(), 4u);
        // The version number is 43 for BigTIFF and 42 for a classic file. Its other byte is 0, so
        // joining the two gives 43 in either byte order, and the names here include big-endian
        // files.
        EXPECT_EQ(big[2] | big[3], 43) << "tiffcp wrote no BigTIFF";
        Image want, got;
        const Loaded a = LoadInto(classic, &want);
        const Loaded b = LoadInto(folder.path() + "/big.tif", &got);
        EXPECT_FALSE(b.fatal);
        // Compared with the classic file's own output instead of a fixed text, so both forms have
        // to give the same messages.
        EXPECT_EQ(b.out, a.out);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        ASSERT_EQ(got.format, want.format);
        EXPECT_EQ(Colours(got), Colours(want));
        // The formats are already equal, so checking one image for alpha is enough.
        if (want.alpha) {
            EXPECT_EQ(AlphaPlane(got), AlphaPlane(want));
        }
    }
}

} // namespace
