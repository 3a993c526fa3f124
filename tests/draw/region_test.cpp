// DrawRegion against the sequence of calls it stands for (Cut, Flip, SetPurpose, the draw), and
// SetDrawOpacity against a faded copy of the image drawn the ordinary way, on every body the
// processor runs.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <draw/blit.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "draw/back_buffer.h"
#include "draw/sprites.h"
#include <platform/testing/testing.h>

namespace {

using zelvo::draw::Bodies;

// Each comparison draws a picture twice over the same random background and compares whole
// snapshots: once through the longer sequence as reference, then once per body the processor
// supports through DrawRegion or the draw opacity. RandomSheet, Copy and FadedCopy make the input
// for both sides. The active bodies and the opacity are shared by all drawing, so a test that
// changes them puts them back before the next reference is drawn.
constexpr int32_t PURPOSES[] = {DRAW_SOLID, DRAW_MASKED, DRAW_ALPHA, DRAW_ADDITIVE};
// 37 leaves 5 pixels over after groups of 8, 16 or 32, so a full row is never only whole groups.
// The region rectangles below are chosen against these sizes.
constexpr int SHEET_W = 37, SHEET_H = 23;

// A true-colour sheet with a real alpha plane, as a PNG or TIFF load leaves one; colour 0 and
// the alpha extremes come up often.
void RandomSheet(Image& sheet, std::mt19937& random)
{
    sheet.Create(SHEET_W, SHEET_H, IMG_32BIT | IMG_ALPHA);
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 5);
    for (int i = 0; i < SHEET_W * SHEET_H; ++i) {
        // One pick per pixel: 0 blackens all three channels together, 1 makes the alpha 0, 2 makes
        // it 255, and the other half of the pixels are random in both.
        const int p = pick(random);
        for (int c = 0; c < 3; ++c) sheet.pixels[i * 3 + c] = static_cast<uint8_t>(p == 0 ? 0 : byte(random));
        sheet.alpha[i] = static_cast<uint8_t>(p == 1 ? 0 : p == 2 ? 255 : byte(random));
    }
}

// Cutting the full rectangle duplicates the image, so one copy can be prepared while the sheet
// stays true-colour for further cuts. A failed assertion leaves only this helper, not the calling
// test.
void Copy(Image& to, Image& from)
{
    ASSERT_TRUE(to.Cut(&from, 0, 0, from.width, from.height));
}

// Goes from the plainest body to the widest and leaves out what the processor lacks, so callers
// can assert that UseBodies succeeds.
std::vector<Bodies> RunnableBodies()
{
    std::vector<Bodies> bodies;
    for (Bodies b : {Bodies::SCALAR, Bodies::SSE2, Bodies::AVX2, Bodies::AVX512})
        if (zelvo::draw::BodiesSupported(b)) bodies.push_back(b);
    return bodies;
}

// The rectangle may start before the sheet or end beyond it: sx -6 with w 12 covers only columns 0
// to 5 of the sheet.
struct Region {
    int32_t sx, sy, w, h; // in the sheet
    int32_t x, y;         // on the view
    const char* what;
};

TEST(DrawRegion, DrawsWhatCutFlipAndTheDrawDrawForEveryPurposeFlagAndBody)
{
    // The edges are crossed by known amounts: 30 + 16 = 46 passes the sheet's 37 columns by 9, and
    // 40 + 33 = 73 passes the view's 48. The width 17 is one more than 16.
    const Region regions[] = {
        {5, 4, 16, 9, 10, 6, "inside, on the view"},
        {0, 0, SHEET_W, SHEET_H, 3, 2, "the whole sheet"},
        {30, 3, 16, 8, 12, 5, "hanging over the sheet's right edge"},
        {-6, -4, 12, 10, 12, 9, "hanging over its top-left corner"},
        {20, 15, 40, 40, 2, 3, "past its bottom-right corner"},
        {5, 4, 16, 9, -7, -3, "cut by the view's top-left"},
        {2, 1, 33, 20, 40, 22, "cut by the view's bottom-right"},
        {0, 0, 1, 1, 0, 0, "one pixel"},
        {4, 2, 17, 5, 9, 13, "an odd width through every body's tail"},
    };
    std::mt19937 random(27);
    const Bodies best = zelvo::draw::ActiveBodies();
    for (Layout layout : {Layout::RGB565, Layout::RGB555})
        for (int32_t purpose : PURPOSES)
            for (int32_t flags : {0, FLIP_X, FLIP_Y, FLIP_X | FLIP_Y})
                for (const Region& r : regions) {
                    // The view comes before the images because SetPurpose packs colours in the
                    // pixel format in force, which changes with the layout.
                    BackBuffer view(48, 30, layout);
                    Image sheet, prepared, cut;
                    RandomSheet(sheet, random);
                    Copy(prepared, sheet);
                    prepared.SetPurpose(purpose);
                    // The reference is cut and flipped while still true-colour and converted last.
                    // DrawRegion starts from the converted sheet, so both orders must end in the
                    // same pixels.
                    ASSERT_TRUE(cut.Cut(&sheet, r.sx, r.sy, r.w, r.h));
                    cut.Flip(flags & FLIP_X, flags & FLIP_Y);
                    cut.SetPurpose(purpose);

                    // Sized by the stride, not the width, so the words between the end of one row
                    // and the start of the next are covered too.
                    std::vector<uint16_t> background(static_cast<size_t>(view.Stride()) * view.Height());
                    RandomFill(background, random);
                    view.Load(background);
                    ASSERT_EQ(Draw(purpose, r.x, r.y, &cut), 1);
                    const std::vector<uint16_t> expected = view.Snapshot();
                    for (Bodies bodies : RunnableBodies()) {
                        ASSERT_TRUE(zelvo::draw::UseBodies(bodies));
                        // Alpha and additive drawing depend on what lies beneath, so without a
                        // fresh background each body would blend onto the previous one's result.
                        view.Load(background);
                        ASSERT_EQ(Zelvo.DrawRegion(r.x, r.y, &prepared, r.sx, r.sy, r.w, r.h, flags), 1);
                        ASSERT_EQ(view.Snapshot(), expected)
                            << r.what << ", purpose " << purpose << ", flags " << flags << ", "
                            << zelvo::draw::BodiesName(bodies) << (layout == Layout::RGB565 ? ", 5-6-5" : ", 5-5-5");
                        // Equal pictures say nothing about writes outside the view, hence the
                        // separate check.
                        ASSERT_TRUE(view.GuardsIntact());
                    }
                    // The next reference must again be drawn by the bodies that were active at the
                    // start.
                    zelvo::draw::UseBodies(best);
                }
}

TEST(DrawRegion, NothingOfTheRectangleInsideDrawsNothingAndAnImageWithoutPurposeIsReported)
{
    zelvo::testing::ResetDesktop();
    BackBuffer view(16, 16, Layout::RGB565);
    view.Fill(0x5555);
    std::mt19937 random(2);
    Image sheet;
    RandomSheet(sheet, random);
    sheet.SetPurpose(DRAW_ALPHA);
    // The first four only touch the sheet's edges: x -4 with width 4 ends at column -1. Two have
    // no area. In the last two, INT32_MAX + INT32_MAX does not fit in 32 bits, while INT32_MIN +
    // INT32_MAX is -1, still left of the sheet.
    const int32_t outside[][4] = {{SHEET_W, 0, 4, 4}, {0, SHEET_H, 4, 4}, {-4, 0, 4, 4}, {0, -4, 4, 4}, {2, 2, 0, 3},
                                  {2, 2, 3, -1}, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
                                  {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}};
    // Having nothing to draw still counts as success, unlike the 0 for an unusable image below.
    for (const auto& o : outside) EXPECT_EQ(Zelvo.DrawRegion(0, 0, &sheet, o[0], o[1], o[2], o[3], FLIP_X), 1);
    // Placed far off the view, near the ends of the 32-bit range.
    EXPECT_EQ(Zelvo.DrawRegion(INT32_MAX, INT32_MIN, &sheet, 0, 0, 8, 8, 0), 1);
    for (uint16_t p : view.Snapshot()) ASSERT_EQ(p, 0x5555);
    EXPECT_TRUE(zelvo::testing::MessageBoxes().empty());

    const int32_t previousStatus = Zelvo.status;
    Image unprepared;
    RandomSheet(unprepared, random);
    for (Image* given : {&unprepared, static_cast<Image*>(nullptr)}) {
        // Reset in each round, so that the null image cannot pass on the status the unprepared one
        // left.
        Zelvo.status = INIT_OK;
        EXPECT_EQ(Zelvo.DrawRegion(0, 0, given, 0, 0, 4, 4, 0), 0);
        EXPECT_EQ(Zelvo.status, IMAGEUSE_FAILED);
    }
    for (uint16_t p : view.Snapshot()) ASSERT_EQ(p, 0x5555);
    Zelvo.status = previousStatus;
    zelvo::testing::ResetDesktop();
}

// The image as the fade makes it: (v * o + 127) / 255 of each premultiplied channel and, for
// alpha, of the alpha itself (stored inverted).
void FadedCopy(Image& faded, Image& image, int32_t o)
{
    faded.CreateBlank(image.width, image.height, image.GetPurpose());
    // Adding 127 rounds to the nearest: 31 at opacity 128 gives (3968 + 127) / 255 = 16. Opacity
    // 255 returns v unchanged and 0 gives 0.
    auto fade = [o](uint32_t v) { return (v * static_cast<uint32_t>(o) + 127) / 255; };
    for (int i = 0; i < image.width * image.height; ++i) {
        const uint32_t p = image.Pixels16()[i];
        // Each channel is brought down to its own range, faded and shifted back. The result never
        // exceeds v, so it cannot spill into a neighbouring channel.
        faded.Pixels16()[i] = static_cast<uint16_t>((fade((p & redMask) >> redShift) << redShift) |
                                                    (fade((p & greenMask) >> greenShift) << greenShift) |
                                                    (fade((p & blueMask) >> blueShift) << blueShift));
        // Inverted before and after the fade: a stored 55 is an alpha of 200, which opacity 128
        // fades to 100, stored as 155. Additive images keep their plane as it is.
        faded.alpha[i] = image.GetPurpose() == DRAW_ALPHA ? static_cast<uint8_t>(255 - fade(255u - image.alpha[i]))
                                                          : image.alpha[i];
    }
}

TEST(DrawOpacity, FadesAlphaAndAdditiveDrawingAsAFadedImageDrawnWhole)
{
    std::mt19937 random(255);
    const Bodies best = zelvo::draw::ActiveBodies();
    for (Layout layout : {Layout::RGB565, Layout::RGB555})
        for (int32_t purpose : {DRAW_ALPHA, DRAW_ADDITIVE})
            for (int32_t o : {0, 1, 64, 127, 128, 200, 254, 255}) {
                BackBuffer view(48, 30, layout);
                Image image, faded;
                RandomSprite(image, 29, 17, purpose, random);
                // Only the format's own bits, as a prepared picture has (5-5-5 leaves bit 15 free).
                for (int i = 0; i < image.width * image.height; ++i) image.Pixels16()[i] &= redMask | greenMask | blueMask;
                FadedCopy(faded, image, o);
                std::vector<uint16_t> background(static_cast<size_t>(view.Stride()) * view.Height());
                RandomFill(background, random);
                view.Load(background);
                // Drawn at full opacity, as the fade is already in the pixels. At (25, -3) the 29
                // x 17 image loses 6 columns on the right and 3 rows at the top.
                Draw(purpose, 25, -3, &faded);
                const std::vector<uint16_t> expected = view.Snapshot();
                // Checks the reference itself: a picture faded to nothing must leave the
                // background as it was.
                if (o == 0) {
                    EXPECT_EQ(expected, background);
                }
                for (Bodies bodies : RunnableBodies()) {
                    ASSERT_TRUE(zelvo::draw::UseBodies(bodies));
                    ASSERT_EQ(Zelvo.SetDrawOpacity(o), 1);
                    view.Load(background);
                    ASSERT_EQ(Draw(purpose, 25, -3, &image), 1);
                    EXPECT_EQ(view.Snapshot(), expected) << "purpose " << purpose << " opacity " << o << " "
                                                         << zelvo::draw::BodiesName(bodies);
                    // The region of the whole image fades alike.
                    view.Load(background);
                    Zelvo.DrawRegion(25, -3, &image, 0, 0, image.width, image.height, 0);
                    EXPECT_EQ(view.Snapshot(), expected);
                    // Otherwise the next faded reference would be faded a second time.
                    Zelvo.SetDrawOpacity(255);
                }
                zelvo::draw::UseBodies(best);
            }
}

TEST(DrawOpacity, LeavesSolidAndMaskedDrawingAloneAndRefusesValuesOutOfRange)
{
    std::mt19937 random(3);
    BackBuffer view(40, 20, Layout::RGB565);
    for (int32_t purpose : {DRAW_SOLID, DRAW_MASKED}) {
        Image image;
        RandomSprite(image, 13, 9, purpose, random);
        std::vector<uint16_t> background(static_cast<size_t>(view.Stride()) * view.Height());
        RandomFill(background, random);
        view.Load(background);
        Draw(purpose, 3, 4, &image);
        // Takes columns 20 to 28, clear of the whole image in columns 3 to 15, so one snapshot
        // judges both draws.
        Zelvo.DrawRegion(20, 4, &image, 2, 1, 9, 7, FLIP_X);
        const std::vector<uint16_t> unfaded = view.Snapshot();
        ASSERT_EQ(Zelvo.SetDrawOpacity(40), 1);
        view.Load(background);
        Draw(purpose, 3, 4, &image);
        Zelvo.DrawRegion(20, 4, &image, 2, 1, 9, 7, FLIP_X);
        EXPECT_EQ(view.Snapshot(), unfaded) << "purpose " << purpose;
        for (int32_t refused : {-1, 256, INT32_MIN, INT32_MAX}) EXPECT_EQ(Zelvo.SetDrawOpacity(refused), 0);
        // A refused value must leave the last accepted one in force.
        EXPECT_EQ(Zelvo.drawOpacity, 40);
        Zelvo.SetDrawOpacity(255);
    }
}

} // namespace
