// DrawImages against the calls it stands for, one after another: on views drawn as one band and
// as several, under clip rectangles inside, on and beyond the view, on every body the processor
// runs; and what it refuses, and a game's own slot.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <draw/blit.h>

#include <cstdint>
#include <random>
#include <vector>

#include "draw/back_buffer.h"
#include "draw/sprites.h"
#include <platform/testing/testing.h>

namespace {

using zelvo::draw::Bodies;

constexpr int32_t PURPOSES_IN_TURN[] = {DRAW_SOLID, DRAW_MASKED, DRAW_ALPHA, DRAW_ADDITIVE};

class RestoreBodies {
public:
    ~RestoreBodies() { zelvo::draw::UseBodies(zelvo::draw::BestBodies()); }
};

// What the list stands for: each entry through the draw of its image's purpose, nothing for an
// entry without one.
int32_t DrawOneByOne(const std::vector<ImageAt>& list)
{
    int32_t inOrder = 0;
    for (const ImageAt& entry : list) {
        const int32_t purpose = entry.image ? entry.image->GetPurpose() : 0;
        if (purpose >= DRAW_SOLID && purpose <= DRAW_ADDITIVE) inOrder += Draw(purpose, entry.x, entry.y, entry.image);
    }
    return inOrder;
}

struct ListView {
    int width, height, stride;
    Layout layout;
};

TEST(DrawImages, DrawsWhatTheCallsOneAfterAnotherDrawOnEveryBodyAndView)
{
    RestoreBodies restore;
    zelvo::testing::ResetDesktop();
    // One band (64 x 48); two bands of 256 rows (700 x 400); seven of 128 rows, the last one
    // short, with a stride beyond the width (1100 x 800).
    const ListView views[] = {{64, 48, 70, Layout::RGB565},
                              {700, 400, 0, Layout::RGB555},
                              {1100, 800, 1111, Layout::RGB565}};
    std::mt19937 random(20270104);
    for (const ListView& v : views) {
        BackBuffer view(v.width, v.height, v.layout, v.stride);
        // Sprites of every purpose, small and large, and some taller than a band.
        std::vector<Image> images(24);
        for (size_t i = 0; i < images.size(); ++i) {
            const int w = i % 6 == 5 ? 40 : std::uniform_int_distribution<int>(1, 70)(random);
            const int h = i % 6 == 5 ? 300 : std::uniform_int_distribution<int>(1, 50)(random);
            RandomSprite(images[i], w, h, PURPOSES_IN_TURN[i % 4], random);
        }
        Image unprepared, empty;
        unprepared.Create(4, 4, IMG_32BIT);
        empty.TagPurpose(DRAW_MASKED); // a purpose and no pixels: drawn as nothing

        std::uniform_int_distribution<int> across(-80, v.width + 10), down(-320, v.height + 10);
        std::vector<ImageAt> list;
        for (int i = 0; i < 400; ++i)
            list.push_back({across(random), down(random), &images[random() % images.size()]});
        list.push_back({INT32_MAX, INT32_MAX, &images[0]});
        list.push_back({INT32_MIN, INT32_MIN, &images[1]});
        list.push_back({INT32_MAX - 5, 3, &images[5]});
        list.push_back({3, INT32_MIN + 2, &images[5]});
        list.push_back({0, 0, &empty});
        const int32_t valid = static_cast<int32_t>(list.size());
        list.insert(list.begin() + 100, {5, 5, &unprepared});
        list.insert(list.begin() + 200, {5, 5, nullptr});

        std::vector<uint16_t> background(static_cast<size_t>(view.Stride()) * view.Height());
        const int32_t clips[][4] = {{0, 0, v.width - 1, v.height - 1},
                                    {7, 130, v.width - 9, v.height - 3},
                                    {-50, -900, 100000, 100000},
                                    {3, v.height / 2, 3 + v.width / 3, v.height / 2}};
        for (const auto& clip : clips) {
            for (Bodies b : {Bodies::SCALAR, Bodies::SSE2, Bodies::AVX2, Bodies::AVX512}) {
                if (!zelvo::draw::BodiesSupported(b)) continue;
                ASSERT_TRUE(zelvo::draw::UseBodies(b));
                RandomFill(background, random);
                Zelvo.SetClip(clip[0], clip[1], clip[2], clip[3]);
                Zelvo.SetDrawOpacity(clip[1] == 130 ? 200 : 255);

                view.Load(background);
                ASSERT_EQ(DrawOneByOne(list), valid);
                const std::vector<uint16_t> reference = view.Snapshot();

                view.Load(background);
                Zelvo.status = INIT_OK;
                ASSERT_EQ(Zelvo.DrawImages(list.data(), static_cast<int32_t>(list.size())), valid);
                EXPECT_EQ(Zelvo.status, IMAGEUSE_FAILED);
                ASSERT_TRUE(view.Snapshot() == reference)
                    << zelvo::draw::BodiesName(b) << ", view " << v.width << "x" << v.height << ", clip " << clip[0]
                    << "," << clip[1] << " to " << clip[2] << "," << clip[3];
                ASSERT_TRUE(view.GuardsIntact());
                EXPECT_EQ(Zelvo.clipLeft, clip[0]);
                EXPECT_EQ(Zelvo.clipTop, clip[1]);
                EXPECT_EQ(Zelvo.clipRight, clip[2]);
                EXPECT_EQ(Zelvo.clipBottom, clip[3]);
            }
        }
        Zelvo.SetDrawOpacity(255);
    }
    Zelvo.status = INIT_OK;
    zelvo::testing::ResetDesktop();
}

// A list longer than the engine sorts into bands at a time is drawn in the same order.
TEST(DrawImages, ALongListOfOverlappingSpritesKeepsItsOrder)
{
    BackBuffer view(900, 700, Layout::RGB565);
    std::mt19937 random(7);
    std::vector<Image> images(8);
    for (size_t i = 0; i < images.size(); ++i) RandomSprite(images[i], 9, 40, PURPOSES_IN_TURN[i % 4], random);
    std::vector<ImageAt> list;
    // 40,000 sprites on a few places, so that each pixel is drawn over many times.
    for (int i = 0; i < 40000; ++i)
        list.push_back({static_cast<int32_t>(random() % 60) * 15 - 4, static_cast<int32_t>(random() % 12) * 59 - 20,
                        &images[random() % images.size()]});
    std::vector<uint16_t> background(static_cast<size_t>(view.Stride()) * view.Height());
    RandomFill(background, random);
    view.Load(background);
    ASSERT_EQ(DrawOneByOne(list), 40000);
    const std::vector<uint16_t> reference = view.Snapshot();
    view.Load(background);
    ASSERT_EQ(Zelvo.DrawImages(list.data(), static_cast<int32_t>(list.size())), 40000);
    ASSERT_TRUE(view.Snapshot() == reference);
}

TEST(DrawImages, DrawsNothingWithoutAListOrABuffer)
{
    zelvo::testing::ResetDesktop();
    std::mt19937 random(3);
    Image sprite;
    RandomSprite(sprite, 8, 8, DRAW_MASKED, random);
    const ImageAt one[] = {{0, 0, &sprite}};
    {
        BackBuffer view(16, 16, Layout::RGB565);
        view.Fill(0x5555);
        EXPECT_EQ(Zelvo.DrawImages(nullptr, 1), 0);
        EXPECT_EQ(Zelvo.DrawImages(one, 0), 0);
        EXPECT_EQ(Zelvo.DrawImages(one, -1), 0);
        for (uint16_t p : view.Snapshot()) ASSERT_EQ(p, 0x5555);
        // Before the layout step there are no slots.
        const DrawTable slots = Zelvo.drawTable;
        Zelvo.drawTable = DrawTable{};
        EXPECT_EQ(Zelvo.DrawImages(one, 1), 0);
        Zelvo.drawTable = slots;
        for (uint16_t p : view.Snapshot()) ASSERT_EQ(p, 0x5555);
    }
    // With the buffer unlocked the entries are in order and nothing is drawn.
    EXPECT_EQ(Zelvo.backBits, nullptr);
    EXPECT_EQ(Zelvo.DrawImages(one, 1), 1);
    EXPECT_TRUE(zelvo::testing::MessageBoxes().empty());
    zelvo::testing::ResetDesktop();
}

// A game's own slot is called once for each entry, in the list's order, under the game's clip.
std::vector<ImageAt> slotCalls;
int32_t RecordingSlot(int32_t x, int32_t y, Image* image)
{
    EXPECT_EQ(Zelvo.clipTop, 0);
    EXPECT_EQ(Zelvo.clipBottom, 999);
    slotCalls.push_back({x, y, image});
    return 1;
}

TEST(DrawImages, CallsAGamesOwnSlotOnceForEachEntryInOrder)
{
    BackBuffer view(1000, 1000, Layout::RGB565);
    std::mt19937 random(5);
    Image masked, solid;
    RandomSprite(masked, 30, 200, DRAW_MASKED, random);
    RandomSprite(solid, 30, 30, DRAW_SOLID, random);
    view.Fill(0x1234);
    Zelvo.drawTable.drawMasked = RecordingSlot;
    const std::vector<ImageAt> list = {{10, 900, &masked}, {10, 0, &masked}, {-100, 500, &masked}, {0, 0, &solid}};
    slotCalls.clear();
    EXPECT_EQ(Zelvo.DrawImages(list.data(), 4), 4);
    Zelvo.drawTable.drawMasked = slot::DrawMasked;
    ASSERT_EQ(slotCalls.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(slotCalls[i].x, list[i].x);
        EXPECT_EQ(slotCalls[i].y, list[i].y);
        EXPECT_EQ(slotCalls[i].image, &masked);
    }
    EXPECT_EQ(view.At(0, 0), solid.Pixels16()[0]); // the solid one through the engine's slot
}

} // namespace
