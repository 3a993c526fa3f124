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
    for (Bodies b : {Bodies::SSE2, Bodies::AVX2})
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

TEST(BlitBodies, BestBodiesAreActiveByDefault)
{
    EXPECT_EQ(zelvo::draw::ActiveBodies(), zelvo::draw::BestBodies());
    EXPECT_TRUE(zelvo::draw::BodiesSupported(Bodies::SCALAR));
}

} // namespace
