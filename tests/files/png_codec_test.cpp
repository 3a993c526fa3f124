// PNG pictures: every colour type and depth against Pillow's decode of the same file (the
// fixtures of tests/fixtures/make-png-fixtures.sh), damaged files refused with the image kept,
// Save read back, and LoadPicture's choice of reader.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <png.h>

#include <string>
#include <vector>

#include <engine/debug_log.h>
#include <platform/testing/testing.h>

#include "files/files_support.h"
#include "support/scratch_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string PngFixture(const std::string& name)
{
    return std::string(ZELVO_FIXTURES_DIR) + "/png/" + name;
}

// The image as R G B A, alpha 255 where it has no alpha plane in use.
Bytes Rgba(const Image& image)
{
    // Four bytes a pixel in row order, the layout of the .rgba fixtures and of libpng's RGBA
    // output, so the results compare directly.
    Bytes out;
    const size_t count = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < count; ++i) {
        out.insert(out.end(), image.pixels + i * 3, image.pixels + i * 3 + 3);
        // The format flag decides, not the plane: PngSave below fills the alpha plane of an image
        // without IMG_ALPHA too, and those values must not show.
        out.push_back((image.format & IMG_ALPHA) ? image.alpha[i] : 255);
    }
    return out;
}

TEST(PngLoad, EveryColourTypeAndDepthLoadsAsPillowDecodesIt)
{
    // The type and depth are those stored in the file, not those of the loaded image. Alpha is
    // true for an alpha channel and also for transparency kept apart from the pixels, so grey8_key
    // has colour type 0 and still loads with alpha.
    struct Case {
        const char* name;
        int32_t colourType, bitDepth;
        bool alpha, interlaced;
    };
    const Case cases[] = {
        {"grey1", 0, 1, false, false},         {"grey2", 0, 2, false, false},
        {"grey4", 0, 4, false, false},         {"grey8", 0, 8, false, false},
        {"grey16", 0, 16, false, false},       {"grey2_adam7", 0, 2, false, true},
        {"greyalpha8", 4, 8, true, false},     {"greyalpha16", 4, 16, true, false},
        {"rgb8", 2, 8, false, false},          {"rgb16", 2, 16, false, false},
        {"rgb16_low", 2, 16, false, false},    {"rgba8", 6, 8, true, false},
        {"rgba16", 6, 16, true, false},        {"rgb8_adam7", 2, 8, false, true},
        {"rgba16_adam7", 6, 16, true, true},   {"palette1", 3, 1, false, false},
        {"palette2", 3, 2, false, false},      {"palette4", 3, 4, false, false},
        {"palette8", 3, 8, false, false},      {"palette1_trns", 3, 1, true, false},
        {"palette2_trns", 3, 2, true, false},  {"palette4_trns", 3, 4, true, false},
        {"palette8_trns", 3, 8, true, false},  {"grey8_key", 0, 8, true, false},
        {"rgb8_key", 2, 8, true, false},       {"optipng_adam7", 3, 4, true, true},
        {"crushed", 2, 8, false, false},       {"animated", 2, 8, false, false},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        PngCodec codec;
        codec.Load(PngFixture(std::string(c.name) + ".png").c_str(), &image);
        // Ends the test at the first picture that fails to load, as the comparisons below need its
        // pixels.
        ASSERT_EQ(codec.done, 1);
        EXPECT_EQ(codec.colourType, c.colourType);
        EXPECT_EQ(codec.bitDepth, c.bitDepth);
        EXPECT_EQ(codec.interlaced, c.interlaced);
        // Compared whole, so a stray flag fails as well as a missing one.
        EXPECT_EQ(image.format, IMG_32BIT | (c.alpha ? IMG_ALPHA : 0));
        // Nine pixels do not fill whole bytes at the low depths: a 1-bit row takes 2 bytes with 7
        // bits unused, a 4-bit row 5 bytes with 4 unused. A reader that ran on into the padding
        // would shift the rows after the first.
        EXPECT_EQ(image.width, 9);
        EXPECT_EQ(image.height, 7);
        // Both sides hold 9 x 7 x 4 = 252 bytes. A missing .rgba file reads as empty and fails
        // here.
        EXPECT_EQ(Rgba(image), files_test::ReadBytes(PngFixture(std::string(c.name) + ".rgba")));
    }
}

// A file that cannot be loaded leaves the image as it was and says why, with its name, in
// debug.txt and on standard output; nothing of a bomb's declared size is allocated (the
// sanitizer builds would fail the 40 GB allocation).
TEST(PngLoad, DamagedFilesAreRefusedAndTheImageIsKept)
{
    // The reason is searched for as part of the output, so bad_zlib can check the ending alone and
    // leave the wording before it open.
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"bad_truncated.png", "the file ends early - not loaded."},
        {"bad_crc.png", "CRC error - not loaded."},
        {"bad_zlib.png", "- not loaded."},
        {"bad_bomb.png", "100000 x 100000 pixels is more than the engine takes - not loaded."},
        {"bad_short.png", "the file is too short to hold 8000 x 8000 pixels - not loaded."},
        {"bad_notpng.png", "not a PNG file - not loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        // The log's name is relative and is read back through the folder, so the folder must exist
        // first. A new one for each case keeps an earlier file's message from satisfying the check
        // below.
        debugLog.OpenLog("debug.txt");
        Image image;
        image.Create(2, 1, IMG_32BIT);
        // Two known pixels, so that a load which fails halfway after touching the image shows in
        // the colours as well as in the width.
        const uint8_t kept[6] = {1, 2, 3, 10, 20, 30};
        std::copy(kept, kept + 6, image.pixels);
        PngCodec codec;
        testing::internal::CaptureStdout();
        codec.Load(PngFixture(c.name).c_str(), &image);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(codec.done, 0);
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(Rgba(image), (Bytes{1, 2, 3, 255, 10, 20, 30, 255}));
        const std::string line = "Load:Png: " + PngFixture(c.name) + ": ";
        EXPECT_NE(out.find(line), std::string::npos) << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        EXPECT_NE(folder.Read("debug.txt").find(line), std::string::npos);
    }
}

TEST(PngLoad, AMissingFileShowsItsBoxLoadImageAndLoadPictureEndTheGame)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    // Clears the boxes of earlier tests, since the counts below are totals: one after Load, three
    // after the two calls that end the game.
    zelvo::testing::ResetDesktop();
    Image image;
    PngCodec codec;
    codec.Load("nowhere/ship.png", &image);
    EXPECT_EQ(codec.done, 0);
    // An assertion, because the next lines index the first box.
    ASSERT_EQ(zelvo::testing::MessageBoxes().size(), 1u);
    EXPECT_EQ(zelvo::testing::MessageBoxes()[0].caption, "Zelvo Error");
    EXPECT_EQ(zelvo::testing::MessageBoxes()[0].text,
              ".PNG File Not Found: nowhere/ship.png\n\nMake sure paths and names of PNG images are correct. If you "
              "started the game outside of Visual C++, make sure the executable is in the correct location to find images.");
    EXPECT_NE(folder.Read("debug.txt").find("Load:Png: nowhere/ship.png: File not found - not loaded."), std::string::npos);

    // Installed only after the plain Load, which must return by itself with done at 0. From here
    // to the end of the test a fatal end arrives as an exception that EXPECT_THROW can see.
    files_test::CatchFatalEnds catching;
    EXPECT_THROW(PngCodec().LoadImage("nowhere/ship.png", &image, DRAW_ALPHA), files_test::FatalEndReached);
    EXPECT_THROW(LoadPicture("nowhere/ship.tif", &image, DRAW_ALPHA), files_test::FatalEndReached);
    ASSERT_EQ(zelvo::testing::MessageBoxes().size(), 3u);
    // Searching backwards from position 0 can match only at the start, so this checks how the text
    // begins and leaves the rest open.
    EXPECT_EQ(zelvo::testing::MessageBoxes()[2].text.rfind(".TIF File Not Found: nowhere/ship.tif", 0), 0u);
}

// Save writes 8-bit RGB, or RGBA for an image with alpha, that libpng reads back as written;
// LoadPicture takes a PNG by its signature whatever its name, and a TIFF through TiffCodec.
TEST(PngSave, PicturesComeBackAsSavedAndLoadPictureChoosesByTheFirstBytes)
{
    ScratchFolder folder;
    // LoadPicture makes a 16-bit picture for DRAW_SOLID below, and the masks and shifts must
    // describe the pixel format before it does.
    files_test::UsePixelFormat565();
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha);
        Image picture;
        picture.Create(5, 3, IMG_32BIT | (alpha ? IMG_ALPHA : 0));
        for (int32_t i = 0; i < 15; ++i) {
            // No value wraps for i up to 14 (at most 238, 255, 42 and 224), so the 15 pixels all
            // differ, and swapped channels or rows would show. Pixel 0 has green 255 under alpha
            // 0: its colour must survive the save although it is invisible.
            picture.pixels[i * 3] = static_cast<uint8_t>(i * 17);
            picture.pixels[i * 3 + 1] = static_cast<uint8_t>(255 - i);
            picture.pixels[i * 3 + 2] = static_cast<uint8_t>(i * 3);
            picture.alpha[i] = static_cast<uint8_t>(i * 16);
        }
        PngCodec saver;
        saver.Save("shot.dat", &picture);
        ASSERT_EQ(saver.done, 1);

        png_image read = {};
        // libpng's simplified reader requires a zeroed structure with the version set before the
        // first call.
        read.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&read, "shot.dat"));
        // At this point the format is the one found in the file, which shows whether Save wrote an
        // alpha channel. Changing it to RGBA afterwards makes libpng add 255 where there is none,
        // as Rgba does.
        EXPECT_EQ(read.format, alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB);
        read.format = PNG_FORMAT_RGBA;
        // The size depends on the format just set, so it is taken after it: 5 x 3 x 4 = 60 bytes.
        Bytes stored(PNG_IMAGE_SIZE(read));
        ASSERT_TRUE(png_image_finish_read(&read, nullptr, stored.data(), 0, nullptr));
        EXPECT_EQ(stored, Rgba(picture));

        Image loaded;
        LoadPicture("shot.dat", &loaded, DRAW_SOLID);
        // The purpose is the caller's choice, so the round saved with alpha must give DRAW_SOLID
        // too.
        EXPECT_EQ(loaded.GetPurpose(), DRAW_SOLID);
        EXPECT_EQ(loaded.format & IMG_16BIT, IMG_16BIT);
    }
    Image tiff;
    LoadPicture(files_test::Fixture("rgb8_deflate.tif").c_str(), &tiff, DRAW_SOLID);
    // A width is enough to show that the TIFF reader was chosen; its pixels are compared in the
    // TIFF tests.
    EXPECT_GT(tiff.width, 0);

    Image blank;
    blank.CreateBlank(2, 2, DRAW_SOLID);
    testing::internal::CaptureStdout();
    PngCodec refused;
    refused.Save("blank.png", &blank);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Save:Png: Image has no true-colour pixels - not saved.\n");
    EXPECT_EQ(refused.done, 0);
    // ReadBytes gives nothing for a missing file and for an empty one, so this holds as long as no
    // bytes were written.
    EXPECT_FALSE(files_test::ReadBytes(folder.path() + "/blank.png").size());
}

} // namespace
