#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

using files_test::ReadBytes;
using Bytes = std::vector<uint8_t>;

// Reads a little-endian SHORT at any byte offset, aligned or not. There is no bounds check, so
// callers first make sure the file is long enough.
uint32_t At16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t At32(const Bytes& b, size_t at) { return At16(b, at) | (At16(b, at + 2) << 16); }

// Gives neighbouring bytes different values, so swapped channels or shifted rows show up in a
// comparison. The first pixel is 3, 32, 61, and values wrap modulo 256.
void MakePicture(Image& image, int32_t width, int32_t height, bool withAlpha = false)
{
    image.Create(width, height, withAlpha ? IMG_32BIT | IMG_ALPHA : IMG_32BIT);
    for (int32_t i = 0; i < width * height * 3; ++i) image.pixels[i] = static_cast<uint8_t>(i * 29 + 3);
    if (withAlpha)
        for (int32_t i = 0; i < width * height; ++i) image.alpha[i] = static_cast<uint8_t>(i);
}

// Saves with a fresh codec, so mode and bitDepth are exactly what the caller asked for and nothing
// is left over from a load.
Bytes SaveAs(int32_t mode, int32_t bits, Image& image, const std::string& name = "out.tif")
{
    // The codec reports success through done and not through a return value, so it is checked
    // before the bytes are read.
    TiffCodec codec;
    codec.mode = mode;
    codec.bitDepth = bits;
    codec.Save(name.c_str(), &image);
    EXPECT_EQ(codec.done, 1);
    return ReadBytes(name);
}

// One 12-byte directory entry: tag and type take two bytes each, count and value four each.
struct EntryWant {
    uint32_t tag, type, count, value;
};

// The directory a save writes for a picture of the given size: 14 entries at fixed places.
std::vector<EntryWant> Directory(uint32_t width, uint32_t height, uint32_t bitsEntry, uint32_t bitsCount,
                                 uint32_t photometric, uint32_t stripBytes)
{
    // BitsPerSample (258) is the entry that changes form. Three SHORTs do not fit in the four
    // value bytes, so an RGB file stores the offset 182 there, while a one-sample file stores the
    // depth itself. The same count serves as SamplesPerPixel (277), and RowsPerStrip (278) equals
    // the height because all rows are in one strip. Width is typed as a SHORT, so this table does
    // not fit pictures wider than 65535.
    return {{254, 4, 1, 0},        {256, 3, 1, width},   {257, 3, 1, height},           {258, 3, bitsCount, bitsEntry},
            {259, 3, 1, 1},        {262, 3, 1, photometric}, {273, 4, 1, 204},          {277, 3, 1, bitsCount},
            {278, 3, 1, height},   {279, 4, 1, stripBytes}, {282, 5, 1, 188},          {283, 5, 1, 196},
            {284, 3, 1, 1},        {296, 3, 1, 2}};
}

// Walks the fixed layout: 8 header bytes, the entry count at 8, 14 entries of 12 bytes from 10 to
// 178, the next-directory offset at 178, three depths at 182, and two resolutions at 188 and 196.
void ExpectHeaderAndDirectory(const Bytes& file, const std::vector<EntryWant>& entries, uint32_t bitDepth)
{
    // Guards the fixed offsets below. A failure here returns from this helper only, and the
    // calling test goes on.
    ASSERT_GE(file.size(), 204u);
    EXPECT_EQ(file[0], 'I');
    EXPECT_EQ(file[1], 'I');
    EXPECT_EQ(At16(file, 2), 42u);
    EXPECT_EQ(At32(file, 4), 8u);
    EXPECT_EQ(At16(file, 8), 14u);
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t at = 10 + 12 * i;
        SCOPED_TRACE("entry " + std::to_string(entries[i].tag));
        EXPECT_EQ(At16(file, at), entries[i].tag);
        EXPECT_EQ(At16(file, at + 2), entries[i].type);
        EXPECT_EQ(At32(file, at + 4), entries[i].count);
        EXPECT_EQ(At32(file, at + 8), entries[i].value); // a single SHORT: value, then two zero bytes
    }
    // Zero ends the chain of directories: the file holds a single picture.
    EXPECT_EQ(At32(file, 178), 0u);
    // The three depth slots are filled even when there is one sample and no entry points at them.
    // They hold the depth the codec was given, so a bilevel save told 8 has 8 here and 1 in its
    // directory entry.
    for (size_t at : {182u, 184u, 186u}) EXPECT_EQ(At16(file, at), bitDepth);
    // Each resolution is a RATIONAL of two LONGs, here 1/1.
    for (size_t at : {188u, 192u, 196u, 200u}) EXPECT_EQ(At32(file, at), 1u);
}

// What a peer tool says about a file: the command's output with its errors, or empty when the
// tool is not installed.
std::string Run(const std::string& command, bool* ran, bool withErrors = true)
{
    *ran = system("command -v tiffinfo >/dev/null 2>&1 && command -v convert >/dev/null 2>&1") == 0;
    // Both tools must be present. The caller looks at ran, because empty output alone could also
    // come from a command that printed nothing.
    if (!*ran) return "";
    std::string out;
    // Error text is merged in on request only: it is wanted from tiffinfo but would corrupt the
    // raw pixels that convert writes to standard output.
    FILE* pipe = popen((command + (withErrors ? " 2>&1" : "")).c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // The exit status is dropped, so callers judge by the output alone.
    pclose(pipe);
    return out;
}

// tiffinfo reads the whole file without a warning and ImageMagick decodes the pixels expected
// (rawFormat null: tiffinfo only).
void ExpectPeersRead(const std::string& path, const char* rawFormat, const Bytes& expected)
{
    // The skip below returns from this helper only; the caller still runs its remaining checks.
    bool ran = false;
    const std::string info = Run("tiffinfo -D " + path, &ran);
    if (!ran) GTEST_SKIP() << "tiffinfo or convert missing (scripts/install-deps installs them)";
    EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
    if (!rawFormat) return;
    // The raw formats have no header, so the output must equal the expected bytes exactly, in
    // length as well as content.
    const std::string decoded = Run(std::string("convert ") + path + " -depth 8 " + rawFormat + ":-", &ran, false);
    EXPECT_EQ(Bytes(decoded.begin(), decoded.end()), expected);
}

TEST(TiffSave, ATwoByTwoPictureIs216BytesAndReadsBack)
{
    ScratchFolder folder;
    Image image;
    MakePicture(image, 2, 2, true); // the alpha plane is not saved
    const Bytes file = SaveAs(TIFF_RGB, 8, image);
    // 204 bytes before the strip plus 2 x 2 pixels of 3 bytes.
    ASSERT_EQ(file.size(), 216u);
    ExpectHeaderAndDirectory(file, Directory(2, 2, 182, 3, 2, 12), 8);
    const Bytes pixels(image.pixels, image.pixels + 12);
    EXPECT_EQ(Bytes(file.begin() + 204, file.end()), pixels);

    Image back;
    zelvo::testing::ResetDesktop();
    testing::internal::CaptureStdout();
    TiffCodec().Load("out.tif", &back);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(zelvo::testing::MessageBoxes().size(), 0u);
    // Loading gives a format without IMG_ALPHA, which confirms that the alpha plane was left out.
    EXPECT_EQ(back.format, IMG_32BIT);
    ASSERT_EQ(back.width, 2);
    EXPECT_EQ(Bytes(back.pixels, back.pixels + 12), pixels);
    ExpectPeersRead(folder.path() + "/out.tif", "rgb", pixels);
}

TEST(TiffSave, GreyAndBilevelWriteOneSampleOfTheirDepth)
{
    struct Case {
        int32_t mode, bits, width, height;
        uint32_t rowBytes;
    };
    // The last column is the packed row length. Five 16-bit samples take 10 bytes; 17 bilevel
    // pixels need 3 bytes, the last one mostly padding. Bilevel packs one bit a pixel whether the
    // codec is told 8 or 1.
    const Case cases[] = {
        {TIFF_GREY, 8, 10, 3, 10},
        {TIFF_GREY, 16, 5, 2, 10},
        {TIFF_GREY, 32, 3, 2, 12},
        {TIFF_BILEVEL, 8, 16, 2, 2},
        {TIFF_BILEVEL, 1, 17, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", bits " + std::to_string(c.bits) + ", width " + std::to_string(c.width));
        ScratchFolder folder;
        Image image;
        MakePicture(image, c.width, c.height);
        const Bytes file = SaveAs(c.mode, c.bits, image);
        const uint32_t sampleBits = c.mode == TIFF_BILEVEL ? 1 : static_cast<uint32_t>(c.bits);
        ExpectHeaderAndDirectory(file, Directory(c.width, c.height, sampleBits, 1, 1, c.rowBytes * c.height), c.bits);
        EXPECT_EQ(file.size(), 204u + c.rowBytes * c.height);

        // The luminance, or for bilevel black and white at its middle.
        Bytes grey;
        for (int32_t i = 0; i < c.width * c.height; ++i) {
            const uint8_t* p = image.pixels + 3 * i;
            // The weights add up to 256, and 128 rounds to nearest before the shift. The first
            // pixel 3, 32, 61 gives 231 + 4800 + 1769 + 128 = 6928, so its level is 27, which
            // bilevel turns into 0.
            const uint8_t level = static_cast<uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8);
            grey.push_back(c.mode == TIFF_BILEVEL ? (level >= 128 ? 255 : 0) : level);
        }
        Image back;
        testing::internal::CaptureStdout();
        TiffCodec().Load("out.tif", &back);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // Stops before the pixels are read if the load failed, since the vector below trusts the
        // buffer to hold the whole picture.
        ASSERT_EQ(back.width, c.width);
        Bytes expectedColours;
        // Grey files load as true colour with three equal channels.
        for (uint8_t g : grey) expectedColours.insert(expectedColours.end(), {g, g, g});
        EXPECT_EQ(Bytes(back.pixels, back.pixels + expectedColours.size()), expectedColours);
        ExpectPeersRead(folder.path() + "/out.tif", "gray", grey);
    }
}

// 70000 does not fit in a SHORT, so the width entry, the second in the directory, must change its
// type to LONG.
TEST(TiffSave, WideAndTallPicturesKeepTheirWholeSize)
{
    ScratchFolder folder;
    Image image;
    MakePicture(image, 70000, 1);
    const Bytes file = SaveAs(TIFF_RGB, 8, image);
    EXPECT_EQ(At16(file, 10 + 12 + 2), 4u); // ImageWidth as a LONG
    EXPECT_EQ(At32(file, 10 + 12 + 8), 70000u);
    Image back;
    TiffCodec().Load("out.tif", &back);
    ASSERT_EQ(back.width, 70000);
    const Bytes pixels(image.pixels, image.pixels + 210000);
    EXPECT_EQ(Bytes(back.pixels, back.pixels + 210000), pixels);
    ExpectPeersRead(folder.path() + "/out.tif", nullptr, pixels); // wider than ImageMagick's policy allows
}

TEST(TiffSave, SavingOverAFileReplacesIt)
{
    ScratchFolder folder;
    files_test::WriteBytes("out.tif", Bytes(5000, 0xEE));
    Image image;
    MakePicture(image, 2, 2);
    // The old file is longer than the new one, so leftover bytes would show as a size of 5000.
    EXPECT_EQ(SaveAs(TIFF_RGB, 8, image).size(), 216u);
}

TEST(TiffSave, APictureAlreadyPreparedForDrawingIsRefusedBeforeTheFileIsTouched)
{
    ScratchFolder folder;
    files_test::UsePixelFormat565();
    Image image;
    MakePicture(image, 2, 2);
    // Once prepared for drawing, the image no longer offers the true-colour pixels that Save
    // needs. The second image, never created, must be refused with the same message.
    image.SetPurpose(DRAW_SOLID);
    Image never;
    for (Image* picture : {&image, &never}) {
        testing::internal::CaptureStdout();
        TiffCodec codec;
        codec.mode = TIFF_RGB;
        codec.bitDepth = 8;
        codec.Save("out.tif", picture);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Save:Tiff: Image has no true-colour pixels - not saved.\n");
        EXPECT_EQ(codec.done, 0);
        // Starts as true, so the check passes only if ReadFile reports the file as absent.
        bool present = true;
        ReadFile(folder.path() + "/out.tif", &present);
        EXPECT_FALSE(present);
    }
}

// The process still ends, but only after every question is asked: the file named is never
// touched (an existing one keeps its bytes), and debug.txt says which file and why.
TEST(TiffSave, UnknownModesAndDepthsEndTheProcessBeforeTheFileIsTouched)
{
    struct Case {
        const char* scenario;
        const char* line;
        const char* logged;
    };
    // A scenario names the mode, the depth and the file; "existing" means the file is there
    // beforehand with the text "kept". Mode 2 is refused at depth 16 but accepted at 8 further
    // down, so mode and depth are judged as a pair.
    const Case cases[] = {
        {"save 7 8 out.tif existing", "Save:Tiff: Unknown TIFF mode.\n", "Save:Tiff: out.tif: Save:Tiff: Unknown TIFF mode. (mode 7, bitDepth 8) - not saved.\n"},
        {"save 2 16 out.tif existing", "SaveTiff: Given pixel depth and color mode not supported.\n",
         "Save:Tiff: out.tif: SaveTiff: Given pixel depth and color mode not supported. (mode 2, bitDepth 16) - not saved.\n"},
        {"save 1 12 out.tif", "SaveTiff: Given pixel depth and color mode not supported.\n",
         "Save:Tiff: out.tif: SaveTiff: Given pixel depth and color mode not supported. (mode 1, bitDepth 12) - not saved.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // The game runs as a process of its own, because a refused save ends it with exit code
        // 255.
        const GameRun run = RunGame("files_scenarios", {std::string("ZELVO_TEST_SCENARIO=") + c.scenario});
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_EQ(run.out, c.line);
        bool present = false;
        const std::string kept = ReadFile(run.folder + "/out.tif", &present);
        if (std::string(c.scenario).find("existing") != std::string::npos) {
            EXPECT_EQ(kept, "kept");
        } else {
            EXPECT_FALSE(present);
        }
        EXPECT_NE(ReadFile(run.folder + "/debug.txt").find(c.logged), std::string::npos) << ReadFile(run.folder + "/debug.txt");
    }
    // The counterpart with a supported pair: the save returns and "kept" is replaced by a 216-byte
    // file, so the refusals above are not caused by the existing file.
    const GameRun good = RunGame("files_scenarios", {"ZELVO_TEST_SCENARIO=save 2 8 out.tif existing"});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.out, "returned 1\n");
    EXPECT_EQ(ReadFile(good.folder + "/out.tif").size(), 216u);
}

// A codec that loaded a file holds that file's bits per pixel in bitDepth; saving with it
// takes the bits per sample instead, and writes what a codec told the depth writes.
TEST(TiffSave, ACodecThatLoadedAFileSavesWithTheFilesBitsPerSample)
{
    ScratchFolder folder;
    // While this guard lives, a fatal end arrives as a FatalEndReached exception, so one bad case
    // does not stop the test program.
    files_test::CatchFatalEnds guard;
    struct Case {
        const char* fixture;
        int32_t mode;     // as Load leaves it
        int32_t written;  // the depth a fresh codec is told for the same file
    };
    const Case cases[] = {
        {"rgb8_le.tif", TIFF_RGB, 8},     // bitDepth 24 after the load
        {"rgba8_unassoc.tif", TIFF_RGB, 8}, // 32
        {"rgb16_le.tif", TIFF_RGB, 8},    // 48: 16-bit RGB is not written; the picture's 8 bits are
        {"grey16_be.tif", TIFF_GREY, 16},
        {"greya8.tif", TIFF_GREY, 8},     // 16
        {"bilevel_minisblack.tif", TIFF_BILEVEL, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Image image;
        TiffCodec codec;
        codec.Load(files_test::Fixture(c.fixture).c_str(), &image);
        ASSERT_EQ(codec.mode, c.mode);
        try {
            codec.Save("again.tif", &image);
        } catch (const files_test::FatalEndReached&) {
            ADD_FAILURE() << "Save ended the process";
            // Without a completed save, again.tif may be missing or left over from the previous
            // case, so comparing it would mean nothing.
            continue;
        }
        EXPECT_EQ(codec.done, 1);
        // Save rewrites bitDepth: 24 bits per pixel over three samples becomes 8.
        EXPECT_EQ(codec.bitDepth, c.written);
        EXPECT_EQ(ReadBytes("again.tif"), SaveAs(c.mode, c.written, image, "told.tif"));
    }
    // A depth the caller sets after the load is the caller's.
    Image image;
    TiffCodec codec;
    codec.Load(files_test::Fixture("rgb8_le.tif").c_str(), &image);
    // The same 16 bits per sample that a loaded 48-bit file implies is replaced by 8 above, but
    // set by the caller it is taken literally, and 16-bit RGB is fatal.
    codec.bitDepth = 16;
    EXPECT_THROW(codec.Save("sixteen.tif", &image), files_test::FatalEndReached);
}

TEST(TiffSave, AWriteThatFailsLeavesALineAndDoneAtZero)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    Image image;
    MakePicture(image, 40, 40);
    TiffCodec codec;
    codec.done = 1;
    codec.mode = TIFF_RGB;
    codec.bitDepth = 8;
    codec.Save("/dev/full", &image); // every write fails: no space left
    EXPECT_EQ(codec.done, 0);
    debugLog.CloseLog();
    EXPECT_EQ(folder.Read("debug.txt"), "File::Write: /dev/full: writing failed (No space left on device).\n  "
                                        "Save:Tiff: /dev/full: writing failed - not saved.\n  ");
}

} // namespace
