// DirectDraw on the virtual desktop: the failures the engine's start-up and frame cycle rely
// on, and the surface memory behind a surface's device context.
#include <gtest/gtest.h>

#include <ddraw.h>
#include <platform/desktop/surfaces.h>
#include <platform/testing/testing.h>

#include <cstring>

namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each test starts on a freshly reset 1024x768 16-bit desktop with a shown window and a DirectDraw
// object, but without a cooperative level or surfaces. A test sets the level itself or calls
// Windowed, since the errors checked here depend on the level in force.
class DirectDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        zelvo::testing::ResetDesktop();
        zelvo::testing::SetDesktopMode({1024, 768, 16, false});
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = PlainProc;
        windowClass.lpszClassName = "Test";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        // The outer size is chosen for its client area: the frame takes 208 - 200 = 8 columns and
        // 132 - 100 = 32 rows, which leaves the 200x100 of Windowed's offscreen surface.
        window_ = CreateWindowExA(0, "Test", "", WS_SYSMENU, 100, 100, 208, 132, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        ShowWindow(window_, SW_SHOW);
        ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
    }
    void TearDown() override
    {
        // Surfaces go before the object that made them, and both before the desktop is reset. Null
        // is normal here: some tests create no surface, and a failed assertion in SetUp still
        // leads to this call.
        for (LPDIRECTDRAWSURFACE s : {offscreen_, primary_})
            if (s) s->Release();
        if (dd_) dd_->Release();
        zelvo::testing::ResetDesktop();
    }
    // dwFlags tells DirectDraw which fields count, so a width without DDSD_WIDTH is stored but
    // means nothing. Desc(0, 0) is an empty description for Lock and GetSurfaceDesc to fill;
    // dwSize must be right even then.
    static DDSURFACEDESC Desc(DWORD flags, DWORD caps, DWORD width = 0, DWORD height = 0)
    {
        DDSURFACEDESC desc;
        memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = flags;
        desc.ddsCaps.dwCaps = caps;
        desc.dwWidth = width;
        desc.dwHeight = height;
        return desc;
    }
    void Windowed()
    {
        ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_NORMAL), DD_OK);
        // The cooperative level has to be set first, as DirectDraw creates no surface without one.
        // A primary takes its size from the screen, so only the caps are given.
        DDSURFACEDESC desc = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
        ASSERT_EQ(dd_->CreateSurface(&desc, &primary_, nullptr), DD_OK);
        desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 200, 100);
        ASSERT_EQ(dd_->CreateSurface(&desc, &offscreen_, nullptr), DD_OK);
    }
    void Fill(LPDIRECTDRAWSURFACE surface, uint16_t value)
    {
        DDSURFACEDESC desc = Desc(0, 0);
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        for (DWORD y = 0; y < desc.dwHeight; ++y) {
            // Rows lie lPitch bytes apart, which can exceed the width times two, so the step is
            // made on a byte pointer before the cast. With 64 bytes of padding a 200-pixel row
            // takes 464 bytes, not 400.
            auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch);
            for (DWORD x = 0; x < desc.dwWidth; ++x) row[x] = value;
        }
        ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
    }

    HWND window_ = nullptr;
    LPDIRECTDRAW dd_ = nullptr;
    // TearDown releases both surfaces when they are non-null, so a test that releases one itself
    // has to clear the member.
    LPDIRECTDRAWSURFACE primary_ = nullptr;
    LPDIRECTDRAWSURFACE offscreen_ = nullptr;
};

TEST_F(DirectDraw, OnlyOfferedSixteenBitModesCanBeSetAndOnlyAtTheExclusiveLevel)
{
    // Must stay ahead of the first SetCooperativeLevel: with no level set, the error differs from
    // the one the normal level gives.
    EXPECT_EQ(dd_->SetDisplayMode(800, 600, 16), DDERR_NOCOOPERATIVELEVELSET);
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(dd_->SetDisplayMode(800, 600, 16), DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    // One wrong property at a time: first a size that is not offered, then an offered size at the
    // wrong depth. The width read afterwards shows that a refusal leaves the mode alone.
    EXPECT_EQ(dd_->SetDisplayMode(800, 500, 16), DDERR_INVALIDMODE);
    EXPECT_EQ(dd_->SetDisplayMode(800, 600, 32), DDERR_INVALIDMODE);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}) {
        EXPECT_EQ(dd_->SetDisplayMode(w, h, 16), DD_OK);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), w);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), h);
    }
    // Leaving the exclusive level gives the desktop its own mode back.
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

TEST_F(DirectDraw, SecondPrimaryFailsAndFlipChainsNeedTheExclusiveLevel)
{
    Windowed();
    DDSURFACEDESC desc = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    LPDIRECTDRAWSURFACE second = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&desc, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    // A count of zero means the primary is gone, which frees its place for the flip chain below;
    // otherwise that would fail as a second primary.
    EXPECT_EQ(primary_->Release(), 0u);
    primary_ = nullptr;

    desc = Desc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
    desc.dwBackBufferCount = 1;
    EXPECT_EQ(dd_->CreateSurface(&desc, &second, nullptr), DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(dd_->CreateSurface(&desc, &primary_, nullptr), DD_OK);
    DDSCAPS caps = {DDSCAPS_BACKBUFFER};
    LPDIRECTDRAWSURFACE back = nullptr;
    ASSERT_EQ(primary_->GetAttachedSurface(&caps, &back), DD_OK);
    DDSURFACEDESC got = Desc(0, 0);
    ASSERT_EQ(back->GetSurfaceDesc(&got), DD_OK);
    EXPECT_TRUE(got.ddsCaps.dwCaps & DDSCAPS_BACKBUFFER);
    EXPECT_EQ(got.dwWidth, 1024u);
    EXPECT_EQ(back->Release(), 0u);

    // A flip shows the back buffer's picture and hands the old one back.
    Fill(back, 0x1234);
    Fill(primary_, 0x0F0F);
    ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    const zelvo::testing::ShownPicture shown = zelvo::testing::WindowPicture(window_);
    ASSERT_FALSE(shown.pixels.empty());
    EXPECT_TRUE(shown.fullScreen);
    EXPECT_EQ(shown.pixels[0], 0x1234);
    DDSURFACEDESC locked = Desc(0, 0);
    ASSERT_EQ(back->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(*static_cast<uint16_t*>(locked.lpSurface), 0x0F0F);
    back->Unlock(nullptr);
}

// An adapter without display memory (DirectDraw with no hardware driver) answers as the
// platform does: display memory is refused, everything else lands in system memory.
TEST_F(DirectDraw, AdapterWithoutDisplayMemoryRefusesItAndGivesSystemMemory)
{
    zelvo::testing::SetDisplayMemory(false);
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC desc = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY);
    // Refused because the request names video memory outright. Windowed later asks for the same
    // two kinds of surface without that flag and must get both.
    EXPECT_EQ(dd_->CreateSurface(&desc, &primary_, nullptr), DDERR_NODIRECTDRAWHW);
    desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY, 200, 100);
    EXPECT_EQ(dd_->CreateSurface(&desc, &offscreen_, nullptr), DDERR_NODIRECTDRAWHW);
    Windowed();
    for (LPDIRECTDRAWSURFACE surface : {primary_, offscreen_}) {
        DDSURFACEDESC got = Desc(0, 0);
        ASSERT_EQ(surface->GetSurfaceDesc(&got), DD_OK);
        EXPECT_TRUE(got.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
        EXPECT_FALSE(got.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY);
    }
}

TEST_F(DirectDraw, CopyToThePrimaryIsShownAndOneThatLeavesTheScreenFails)
{
    Windowed();
    Fill(offscreen_, 0xBEEF);
    RECT client;
    GetClientRect(window_, &client);
    POINT at = {0, 0};
    ClientToScreen(window_, &at);
    ASSERT_EQ(primary_->BltFast(at.x, at.y, offscreen_, nullptr, DDBLTFAST_WAIT), DD_OK);
    zelvo::testing::ShownPicture shown = zelvo::testing::WindowPicture(window_);
    EXPECT_EQ(shown.presentations, 1);
    ASSERT_EQ(shown.width, 200);
    ASSERT_EQ(shown.height, 100);
    for (uint16_t p : shown.pixels) ASSERT_EQ(p, 0xBEEF);

    // Each position sticks out by one pixel: 825 + 200 = 1025 columns, 669 + 100 = 769 rows, and
    // -1, which turns into 4294967295 as a DWORD and must still be refused.
    for (auto [x, y] : {std::pair{1024 - 199, 0}, {0, 768 - 99}, {-1, 0}}) {
        EXPECT_EQ(primary_->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), offscreen_, nullptr, DDBLTFAST_WAIT),
                  DDERR_INVALIDRECT);
    }
    EXPECT_EQ(primary_->BltFast(1024 - 200, 768 - 100, offscreen_, nullptr, DDBLTFAST_WAIT), DD_OK); // the corner fits
    // The window covers columns 100 to 307 and rows 100 to 231, while the corner copy starts at
    // 824, 668. Neither it nor the refused copies may count as a presentation of this window.
    EXPECT_EQ(zelvo::testing::WindowPicture(window_).presentations, 1); // elsewhere on the screen
}

TEST_F(DirectDraw, LostSurfacesRefuseWorkUntilRestoredAndKeepTheirPixels)
{
    Windowed();
    Fill(offscreen_, 0x4321);
    // Both surfaces are lost at once. Only the offscreen one is restored below, and its own
    // Restore is enough to make it usable.
    zelvo::testing::LoseSurfaces();
    DDSURFACEDESC desc = Desc(0, 0);
    EXPECT_EQ(offscreen_->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(offscreen_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(primary_->BltFast(0, 0, offscreen_, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
    HDC dc = nullptr;
    EXPECT_EQ(offscreen_->GetDC(&dc), DDERR_SURFACELOST);
    EXPECT_EQ(offscreen_->Restore(), DD_OK);
    EXPECT_EQ(offscreen_->IsLost(), DD_OK);
    ASSERT_EQ(offscreen_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(*static_cast<uint16_t*>(desc.lpSurface), 0x4321);
    offscreen_->Unlock(nullptr);
}

TEST_F(DirectDraw, WrongDescriptionSizeIsRefused)
{
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC desc = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    desc.dwSize = 108 + 4;
    EXPECT_EQ(dd_->CreateSurface(&desc, &primary_, nullptr), DDERR_INVALIDPARAMS);
    // A refused call must leave no pointer behind, since TearDown would release it.
    EXPECT_EQ(primary_, nullptr);
}

TEST_F(DirectDraw, SurfaceDCLeadsToTheSurfaceMemoryUntilReleased)
{
    // Format and padding are set before Windowed so that the new surface takes them on: its pitch
    // is 200 * 2 + 64 = 464 bytes.
    zelvo::testing::SetDesktopMode({1024, 768, 16, true});
    zelvo::testing::SetPitchPadding(64);
    Windowed();
    HDC dc = nullptr;
    ASSERT_EQ(offscreen_->GetDC(&dc), DD_OK);
    zelvo::platform::SurfaceMemory memory;
    ASSERT_TRUE(zelvo::platform::SurfaceFromDC(dc, &memory));
    EXPECT_EQ(memory.width, 200);
    EXPECT_EQ(memory.height, 100);
    EXPECT_EQ(memory.pitchBytes, 464);
    EXPECT_TRUE(memory.rgb555);
    // The last pixel of the last row, at byte 99 * 464 + 199 * 2 = 46334, is hit only with the
    // right pitch. The Lock below reads it back from the surface itself.
    memory.Row(99)[199] = 0x7FFF;
    // The surface is busy while its DC is out.
    DDSURFACEDESC desc = Desc(0, 0);
    EXPECT_EQ(offscreen_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    ASSERT_EQ(offscreen_->ReleaseDC(dc), DD_OK);
    EXPECT_FALSE(zelvo::platform::SurfaceFromDC(dc, &memory));
    // The screen's own context is a real one, yet it has no surface behind it.
    EXPECT_FALSE(zelvo::platform::SurfaceFromDC(GetDC(nullptr), &memory));
    ASSERT_EQ(offscreen_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(desc.lpSurface) + 99 * desc.lPitch)[199], 0x7FFF);
    offscreen_->Unlock(nullptr);
}

} // namespace
