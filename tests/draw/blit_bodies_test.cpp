#include <gtest/gtest.h>

#include <draw/blit.h>
#include <zelvo.h>

#include "back_buffer.h"
#include "sprites.h"

namespace {

using zelvo::draw::Bodies;

class RestoreBodies {
public:
    ~RestoreBodies() { zelvo::draw::UseBodies(zelvo::draw::BestBodies()); }
};

// The vectorised bodies must give exactly what the plain one gives, on random sprites, at
// random positions, under random clip rectangles, in both pixel formats. Widths run through
// every remainder of 8 and 16 so that each block size and the pixel-by-pixel tail are hit.
TEST(BlitBodies, VectorisedBodiesMatchThePlainBodyBitForBit)
{
    RestoreBodies restore;
    std::vector<Bodies> vectorised;
    for (Bodies b : {Bodies::SSE2, Bodies::AVX2, Bodies::AVX512})
        if (zelvo::draw::BodiesSupported(b)) vectorised.push_back(b);
    if (vectorised.empty()) GTEST_SKIP() << "no vectorised bodies on this processor";

    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> size(1, 70), coordinate(-40, 140);
    for (Layout layout : {Layout::RGB565, Layout::RGB555}) {
        BackBuffer view(120, 90, layout, 125);
        std::vector<uint16_t> background(static_cast<size_t>(view.Stride()) * view.Height());
        for (int round = 0; round < 300; ++round) {
            const int32_t purpose = DRAW_MASKED + round % 3;
            Image image;
            RandomSprite(image, size(random), size(random) % 20 + 1, purpose, random);
            int left = std::uniform_int_distribution<int>(0, 119)(random);
            int top = std::uniform_int_distribution<int>(0, 89)(random);
            int right = std::uniform_int_distribution<int>(left, 119)(random);
            int bottom = std::uniform_int_distribution<int>(top, 89)(random);
            if (round % 4 == 0) left = 0, top = 0, right = 119, bottom = 89;
            const int x = coordinate(random), y = coordinate(random) - 20;
            RandomFill(background, random);

            Zelvo.SetClip(left, top, right, bottom);
            ASSERT_TRUE(zelvo::draw::UseBodies(Bodies::SCALAR));
            view.Load(background);
            ASSERT_EQ(Draw(purpose, x, y, &image), 1);
            const std::vector<uint16_t> reference = view.Snapshot();
            std::vector<uint16_t> byRule = background;
            ReferenceDraw(purpose, byRule, view.Stride(), x, y, image);
            ASSERT_EQ(reference, byRule) << "plain body, purpose " << purpose;

            for (Bodies b : vectorised) {
                ASSERT_TRUE(zelvo::draw::UseBodies(b));
                view.Load(background);
                ASSERT_EQ(Draw(purpose, x, y, &image), 1);
                ASSERT_EQ(view.Snapshot(), reference) << zelvo::draw::BodiesName(b) << " purpose " << purpose << " size "
                                                      << image.width << "x" << image.height << " at " << x << "," << y;
                ASSERT_TRUE(view.GuardsIntact());
            }
        }
    }
}

// The masked bodies have their own paths for rows of whole blocks of sixteen (unrolled for
// the common widths 16 to 64): visible widths of every multiple of 16 up to 96, whether the
// sprite is that wide or cut to it by the clip rectangle, at every alignment of the row.
TEST(BlitBodies, MaskedRowsOfWholeBlocksMatchThePlainRule)
{
    RestoreBodies restore;
    std::mt19937 random(20261223);
    BackBuffer view(120, 90, Layout::RGB565, 125);
    std::vector<uint16_t> background(static_cast<size_t>(view.Stride()) * view.Height());
    for (Bodies b : {Bodies::SCALAR, Bodies::SSE2, Bodies::AVX2, Bodies::AVX512}) {
        if (!zelvo::draw::BodiesSupported(b)) continue;
        ASSERT_TRUE(zelvo::draw::UseBodies(b));
        for (int visible = 16; visible <= 96; visible += 16) {
            for (int cut : {0, 5}) {
                Image image;
                RandomSprite(image, visible + cut, 1 + visible % 23, DRAW_MASKED, random);
                for (int x = 0; x + cut + visible <= 120; x += 3) {
                    // With a cut, the clip rectangle's left edge takes the sprite's first columns.
                    Zelvo.SetClip(cut ? x + cut : 0, 0, 119, 89);
                    RandomFill(background, random);
                    view.Load(background);
                    ASSERT_EQ(Draw(DRAW_MASKED, x, 7, &image), 1);
                    std::vector<uint16_t> expected = background;
                    ReferenceDraw(DRAW_MASKED, expected, view.Stride(), x, 7, image);
                    ASSERT_EQ(view.Snapshot(), expected) << zelvo::draw::BodiesName(b) << " visible width " << visible
                                                         << " cut " << cut << " at x " << x;
                    ASSERT_TRUE(view.GuardsIntact());
                }
            }
        }
    }
}

// Rows wider than 64 pixels made of long stretches, as a large sprite's are: wholly opaque and
// wholly transparent blocks and pairs of blocks come up, beside the edges between them, at every
// width from 65 to 200 and every alignment of the row.
TEST(BlitBodies, WideMaskedRowsOfLongStretchesMatchThePlainRule)
{
    RestoreBodies restore;
    std::mt19937 random(20270104);
    BackBuffer view(260, 12, Layout::RGB565, 263);
    std::vector<uint16_t> background(static_cast<size_t>(view.Stride()) * view.Height());
    std::uniform_int_distribution<int> stretch(1, 90), colour(1, 0xFFFF);
    for (int width = 65; width <= 200; ++width) {
        Image image;
        image.CreateBlank(width, 5, DRAW_MASKED);
        for (int y = 0; y < 5; ++y) {
            bool opaque = (width + y) % 2 == 0;
            for (int x = 0; x < width;) {
                const int end = std::min(width, x + stretch(random));
                for (; x < end; ++x) image.Pixels16()[y * width + x] = static_cast<uint16_t>(opaque ? colour(random) : 0);
                opaque = !opaque;
            }
        }
        const int x = width % 19 - 3;
        RandomFill(background, random);
        std::vector<uint16_t> expected = background;
        Zelvo.SetClip(0, 0, 259, 11);
        ReferenceDraw(DRAW_MASKED, expected, view.Stride(), x, 3, image);
        for (Bodies b : {Bodies::SCALAR, Bodies::SSE2, Bodies::AVX2, Bodies::AVX512}) {
            if (!zelvo::draw::BodiesSupported(b)) continue;
            ASSERT_TRUE(zelvo::draw::UseBodies(b));
            view.Load(background);
            ASSERT_EQ(Draw(DRAW_MASKED, x, 3, &image), 1);
            ASSERT_EQ(view.Snapshot(), expected) << zelvo::draw::BodiesName(b) << " width " << width << " at x " << x;
            ASSERT_TRUE(view.GuardsIntact());
        }
    }
}

// FillRect's vector stores: every width from 1 to 70 (each remainder of 8 and 16), at every
// alignment of the row, cut by the view's edges, the same pixels as the one-pixel-a-store rule.
TEST(BlitBodies, FilledRectanglesMatchThePlainRule)
{
    RestoreBodies restore;
    std::mt19937 random(20270103);
    BackBuffer view(120, 40, Layout::RGB565, 125);
    std::vector<uint16_t> background(static_cast<size_t>(view.Stride()) * view.Height());
    RandomFill(background, random);
    for (Bodies b : {Bodies::SCALAR, Bodies::SSE2, Bodies::AVX2, Bodies::AVX512}) {
        if (!zelvo::draw::BodiesSupported(b)) continue;
        ASSERT_TRUE(zelvo::draw::UseBodies(b));
        for (int width = 1; width <= 140; width += width < 70 ? 1 : 23)
            for (int x : {-3, 0, 1, 2, 3, 7, 8, 60, 100}) {
                view.Load(background);
                const int y = width % 5 - 2, bottom = y + 1 + width % 7;
                Zelvo.FillRect(x, y, x + width - 1, bottom, 200, 100, 50);
                std::vector<uint16_t> expected = background;
                const uint16_t value = (200 >> 3) << 10 | (100 >> 3) << 5 | (50 >> 3);
                for (int row = std::max(y, 0); row <= std::min(bottom, 39); ++row)
                    for (int col = std::max(x, 0); col <= std::min(x + width - 1, 124); ++col)
                        expected[static_cast<size_t>(row) * view.Stride() + col] = value;
                ASSERT_EQ(view.Snapshot(), expected) << zelvo::draw::BodiesName(b) << " width " << width << " at " << x;
                ASSERT_TRUE(view.GuardsIntact());
            }
    }
}

// The tests above take the AVX-512 bodies wherever the processor runs them; this one says
// when it does not (nothing in Debian emulates AVX-512), so that a skipped body is never a
// silent pass.
TEST(BlitBodies, Avx512BodiesAreTestedWhereTheProcessorHasThem)
{
    if (!zelvo::draw::BodiesSupported(Bodies::AVX512))
        GTEST_SKIP() << "the AVX-512 bodies were skipped: this processor (or this build) has no AVX-512BW and VL";
    EXPECT_EQ(zelvo::draw::BestBodies(), Bodies::AVX512);
    RestoreBodies restore;
    ASSERT_TRUE(zelvo::draw::UseBodies(Bodies::AVX512));
    EXPECT_EQ(zelvo::draw::ActiveBodies(), Bodies::AVX512);
    EXPECT_STREQ(zelvo::draw::BodiesName(Bodies::AVX512), "avx512");
}

TEST(BlitBodies, BestBodiesAreActiveByDefault)
{
    EXPECT_EQ(zelvo::draw::ActiveBodies(), zelvo::draw::BestBodies());
    EXPECT_TRUE(zelvo::draw::BodiesSupported(Bodies::SCALAR));
}

} // namespace
