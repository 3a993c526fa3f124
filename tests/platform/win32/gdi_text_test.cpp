/*
 * Checks text painting on two levels: straight onto plain memory, and through TextOutA and its
 * companions on a DirectDraw surface's device context. The memory tests paint through the
 * TextTarget that a Surface hands out and then compare its whole memory, guard rows and row
 * padding included, with its state before; Changed reduces the differences to a Box and tells
 * whether they all have the ink's value. The font choice is shared state that outlives a test, so
 * the test that replaces it has to put it back. The device context test resets the virtual desktop
 * before and after itself.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <ddraw.h>
#include <platform/win32/gdi_text.h>
#include <platform/testing/testing.h>

#include <cstring>

namespace {

using zelvo::platform::PaintText;
using zelvo::platform::TextTarget;

// A 16-bit surface on plain memory with guard rows above and below.
struct Surface {
    // A paint that strays up to three rows above or below lands in these rows, where it shows up
    // as a change instead of damaging other memory.
    static constexpr int GUARD = 3;
    // stride counts pixels, not bytes, and may exceed the width; the rest of each row is padding
    // that no paint may touch.
    int width, height, stride;
    std::vector<uint16_t> memory;

    Surface(int w, int h, int s, uint16_t fill) : width(w), height(h), stride(s), memory(static_cast<size_t>(s) * (h + 2 * GUARD), fill) {}
    // Points at row 0, just past the upper guard rows, and gives the pitch in bytes. The target
    // borrows the vector's memory, so it must not outlive the Surface.
    TextTarget Target(bool rgb555)
    {
        return {reinterpret_cast<uint8_t*>(&memory[static_cast<size_t>(stride) * GUARD]), width, height, stride * 2, rgb555};
    }
    uint16_t At(int x, int y) const { return memory[static_cast<size_t>(y + GUARD) * stride + x]; }
};

// The edges are inclusive and start inside out, so that the first changed pixel sets them. With a
// count of 0 they are only these starting values and describe no place.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// Where the picture differs from the original.
Box Changed(const Surface& now, const std::vector<uint16_t>& before, uint16_t ink, bool* onlyInk)
{
    Box box;
    *onlyInk = true;
    // Covers guard rows and padding too, so a stray write shows as a top below 0, a bottom at or
    // past the height, or a right at or past the width. With a stride of 64, row 0 starts at index
    // 192.
    for (int y = -Surface::GUARD; y < now.height + Surface::GUARD; ++y)
        for (int x = 0; x < now.stride; ++x) {
            const size_t i = static_cast<size_t>(y + Surface::GUARD) * now.stride + x;
            // A pixel that already had the ink's value cannot be noticed, so callers need a
            // background free of it.
            if (now.memory[i] == before[i]) continue;
            if (now.memory[i] != ink) *onlyInk = false;
            ++box.count;
            box.left = std::min(box.left, x), box.right = std::max(box.right, x);
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        }
    return box;
}

TEST(GdiText, FontIsTheInstalledBoldSans)
{
    EXPECT_NE(zelvo::platform::TextFontFile().find("DejaVuSans-Bold"), std::string::npos) << zelvo::platform::TextFontFile();
    EXPECT_EQ(zelvo::platform::TextCellHeight(), 16);
}

TEST(GdiText, GlyphPixelsTakeExactlyTheTextColourInsideTheCell)
{
    for (bool rgb555 : {false, true}) {
        Surface surface(200, 40, 208, 0);
        std::mt19937 random(5);
        // The mask clears bits 15, 10, 5 and 0, so no background pixel can equal 0xFFFF or 0x7FFF
        // and each glyph pixel counts as a change. The fixed seed repeats the same picture on
        // every run.
        for (uint16_t& p : surface.memory) p = static_cast<uint16_t>(random() & 0x7BDE); // never white
        const std::vector<uint16_t> before = surface.memory;
        ASSERT_TRUE(PaintText(surface.Target(rgb555), 10, 10, "Frame: 599", 10, RGB(255, 255, 255)));
        bool onlyInk = false;
        const uint16_t white = rgb555 ? 0x7FFF : 0xFFFF;
        const Box box = Changed(surface, before, white, &onlyInk);
        EXPECT_TRUE(onlyInk) << "a glyph pixel that is not exactly white, or a background pixel changed";
        EXPECT_GT(box.count, 60);
        const int width = zelvo::platform::TextWidth("Frame: 599", 10);
        EXPECT_GT(width, 50);
        EXPECT_LT(width, 100);
        EXPECT_GE(box.left, 10);
        EXPECT_LE(box.right, 10 + width);
        EXPECT_GE(box.top, 10);
        EXPECT_LT(box.bottom, 10 + 16);
        EXPECT_GE(box.bottom - box.top, 8) << "capitals and digits stand most of the cell high";
    }
}

TEST(GdiText, DifferentStringsPaintDifferentPictures)
{
    Surface a(120, 20, 120, 0), b(120, 20, 120, 0);
    PaintText(a.Target(false), 0, 0, "Frame: 599", 10, RGB(255, 255, 255));
    PaintText(b.Target(false), 0, 0, "Frame: 598", 10, RGB(255, 255, 255));
    EXPECT_NE(a.memory, b.memory);
    // Painting the first string again must give the same picture; without this, output that varies
    // from call to call would also pass the check above.
    Surface c(120, 20, 120, 0);
    PaintText(c.Target(false), 0, 0, "Frame: 599", 10, RGB(255, 255, 255));
    EXPECT_EQ(a.memory, c.memory);
}

TEST(GdiText, ColourIsPackedToTheSurfaceFormat)
{
    using zelvo::platform::PackTextColour;
    EXPECT_EQ(PackTextColour(RGB(255, 0, 0), false), 0xF800);
    EXPECT_EQ(PackTextColour(RGB(0, 255, 0), false), 0x07E0);
    EXPECT_EQ(PackTextColour(RGB(0, 0, 255), false), 0x001F);
    // One step in each channel: 8 >> 3 = 1 for red and blue with five bits, 4 >> 2 = 1 for green
    // with six.
    EXPECT_EQ(PackTextColour(RGB(8, 4, 8), false), (1 << 11) | (1 << 5) | 1);
    EXPECT_EQ(PackTextColour(RGB(255, 0, 0), true), 0x7C00);
    EXPECT_EQ(PackTextColour(RGB(0, 255, 0), true), 0x03E0);
    EXPECT_EQ(PackTextColour(RGB(8, 8, 8), true), 0x0421);
    EXPECT_EQ(PackTextColour(0x00FFFFFF, true), 0x7FFF);

    Surface surface(60, 20, 60, 0);
    PaintText(surface.Target(true), 2, 2, "W", 1, RGB(0, 255, 0));
    bool onlyInk = false;
    EXPECT_GT(Changed(surface, std::vector<uint16_t>(surface.memory.size(), 0), 0x03E0, &onlyInk).count, 10);
    EXPECT_TRUE(onlyInk);
}

TEST(GdiText, SurfaceEdgesClipTheText)
{
    const char* text = "Wgy|Mj";
    // The first two positions cut the text at the top left and bottom right, the others lie wholly
    // outside, and PaintText must succeed for all. The last is only 648 above the smallest int, so
    // careless position arithmetic would overflow.
    for (auto [x, y] : {std::pair{-7, -9}, {54, 14}, {-1000, 5}, {5, 1000}, {-2147483000, -2147483000}}) {
        Surface surface(60, 20, 64, 0);
        ASSERT_TRUE(PaintText(surface.Target(false), x, y, text, 6, RGB(255, 255, 255)));
        bool onlyInk = false;
        const Box box = Changed(surface, std::vector<uint16_t>(surface.memory.size(), 0), 0xFFFF, &onlyInk);
        EXPECT_TRUE(onlyInk);
        if (box.count > 0) {
            EXPECT_GE(box.top, 0) << x << "," << y;
            EXPECT_LT(box.bottom, 20);
            // This also catches paint left of column 0: with a stride of 64, x = -1 falls on
            // column 63 of the row above.
            EXPECT_LT(box.right, 60) << "padding beyond the width stays";
        }
    }
    // The loop accepts an empty picture, so a painter that draws nothing would pass it; this
    // repeat demands pixels.
    Surface surface(60, 20, 64, 0);
    PaintText(surface.Target(false), -7, -9, text, 6, RGB(255, 255, 255));
    bool onlyInk = false;
    EXPECT_GT(Changed(surface, std::vector<uint16_t>(surface.memory.size(), 0), 0xFFFF, &onlyInk).count, 0)
        << "the part inside is drawn";
}

TEST(GdiText, MissingFontIsSaidOnceAndDrawsNothing)
{
    zelvo::platform::UseTextFontFile("/nonexistent/font.ttf");
    Surface surface(60, 20, 60, 0x1234);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PaintText(surface.Target(false), 0, 0, "abc", 3, RGB(255, 255, 255)));
    EXPECT_FALSE(PaintText(surface.Target(false), 0, 0, "abc", 3, RGB(255, 255, 255)));
    const std::string said = testing::internal::GetCapturedStderr();
    // The font setting outlives this test, so it is put back before the remaining checks; the
    // paint at the end shows that text works again after the failure.
    zelvo::platform::UseTextFontFile("");
    for (uint16_t p : surface.memory) ASSERT_EQ(p, 0x1234);
    EXPECT_NE(said.find("no font for text output"), std::string::npos) << said;
    // Searches again from just past the first hit. This means something only together with the
    // check above, because it would also pass if there were no message at all.
    EXPECT_EQ(said.find("no font", said.find("no font") + 1), std::string::npos) << "said once: " << said;
    EXPECT_TRUE(PaintText(surface.Target(false), 0, 0, "abc", 3, RGB(255, 255, 255)));
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// TextOutA and its companions on the device context of a DirectDraw surface.
TEST(GdiText, SurfaceContextPaintsInItsColourAndRemembersTheStrings)
{
    zelvo::testing::ResetDesktop();
    zelvo::testing::SetDesktopMode({1024, 768, 16, true});
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = "TextTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "TextTest", "", WS_SYSMENU, 100, 100, 208, 132, nullptr, nullptr, nullptr, nullptr);
    LPDIRECTDRAW dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = 120;
    desc.dwHeight = 40;
    LPDIRECTDRAWSURFACE surface = nullptr;
    ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);

    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    // Starts the record empty, so that the single entry expected below is from this test.
    zelvo::platform::ForgetTextsDrawnOn(dc);
    // SetBkMode returns the mode it replaces: the default OPAQUE first, then the TRANSPARENT just
    // set.
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), TRANSPARENT);
    EXPECT_EQ(SetTextColor(dc, RGB(0, 255, 0)), RGB(0, 0, 0));
    EXPECT_TRUE(TextOutA(dc, 4, 2, "Frame: 1", 8));
    EXPECT_TRUE(TextOutA(dc, 4, 20, "", 0));
    const auto& texts = zelvo::platform::TextsDrawnOn(dc);
    ASSERT_EQ(texts.size(), 1u) << "an empty string leaves nothing to remember";
    EXPECT_EQ(texts[0].text, "Frame: 1");
    EXPECT_EQ(texts[0].x, 4);
    EXPECT_EQ(texts[0].y, 2);
    EXPECT_EQ(texts[0].colour, RGB(0, 255, 0));
    // The context has to be given back before the Lock below, which a surface refuses while its DC
    // is out.
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    // A released context is no longer a surface's.
    EXPECT_FALSE(TextOutA(dc, 0, 0, "x", 1));
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0);

    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    int green = 0, other = 0;
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            const uint16_t p = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch)[x];
            if (p == 0x03E0) ++green;
            else if (p != 0) ++other;
        }
    surface->Unlock(nullptr);
    EXPECT_GT(green, 40);
    // Holds only if the surface starts out zero and the transparent mode leaves the cell's
    // background unpainted.
    EXPECT_EQ(other, 0);
    zelvo::platform::ForgetTextsDrawnOn(dc);
    EXPECT_TRUE(zelvo::platform::TextsDrawnOn(dc).empty());
    surface->Release();
    dd->Release();
    zelvo::testing::ResetDesktop();
}

} // namespace
