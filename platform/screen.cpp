// The screen's memory and what the windows show of it.
//
// What it emulates: the display memory of one adapter in the desktop's 16-bit layout. The
// primary surface of DirectDraw is this memory; every change to it is shown by handing each
// window whose client area it meets to the device (PresentScreen). A window's client area that
// leaves the screen shows black beyond the screen's edge.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "desktop.h"
#include "device.h"

namespace zelvo::platform {

// The memory is made from the desktop's mode on the first call and stays the same until
// ChangeScreenMode drops it; a reference held across a mode change dangles unless something else
// shares the screen.
ScreenMemory& Screen()
{
    Desktop& desktop = TheDesktop();
    if (!desktop.screen) {
        auto screen = std::make_shared<ScreenMemory>();
        screen->width = desktop.mode.width;
        screen->height = desktop.mode.height;
        // A row can be longer than its pixels: 640 pixels with a padding of 16 give 1296 bytes, so
        // code that walks the rows must step by pitchBytes, not by width * 2.
        screen->pitchBytes = desktop.mode.width * 2 + desktop.pitchPadding;
        screen->rgb555 = desktop.mode.rgb555;
        screen->bytes.assign(static_cast<size_t>(screen->pitchBytes) * screen->height, 0);
        desktop.screen = std::move(screen);
    }
    return *desktop.screen;
}

// The order matters: the main window's picture is copied while the old memory and mode still
// stand, and CopyWindowPicture first fetches any pixels the device holds. Only then are the hold,
// the mode and the memory replaced, and Screen() makes zeroed memory in the new mode.
void ChangeScreenMode(const ScreenMode& mode)
{
    Desktop& desktop = TheDesktop();
    desktop.pictureBeforeModeChange.reset();
    desktop.pictureBeforeModeChangeOf = nullptr;
    if (desktop.screen) {
        const HWND main = desktop.MainWindow();
        auto picture = std::make_shared<PictureCopy>();
        if (main && CopyWindowPicture(main, picture.get())) {
            desktop.pictureBeforeModeChange = std::move(picture);
            desktop.pictureBeforeModeChangeOf = main;
        }
    }
    desktop.heldByDevice = nullptr; // the old screen's pixels go with it
    desktop.mode = mode;
    desktop.screen.reset();
    Screen();
}

namespace {

// The right and bottom edges are exclusive, so rectangles that only touch do not meet: 0..640 and
// 640..800 give left 640 and right 640, hence false. out is written even then.
bool Intersect(const RECT& a, const RECT& b, RECT* out)
{
    out->left = a.left > b.left ? a.left : b.left;
    out->top = a.top > b.top ? a.top : b.top;
    out->right = a.right < b.right ? a.right : b.right;
    out->bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    return out->left < out->right && out->top < out->bottom;
}

void Present(Desktop& desktop, Window* window)
{
    ScreenMemory& screen = Screen();
    const RECT client = window->Client();
    const RECT whole = {0, 0, screen.width, screen.height};
    RECT shown;
    Picture picture;
    picture.rgb555 = screen.rgb555;
    picture.pitchBytes = screen.pitchBytes;
    picture.width = client.right - client.left;
    picture.height = client.bottom - client.top;
    if (picture.width <= 0 || picture.height <= 0) return;
    // The window now has something newer to show, so its picture from before the mode change is
    // dropped.
    if (desktop.pictureBeforeModeChangeOf == window->handle) {
        desktop.pictureBeforeModeChange.reset();
        desktop.pictureBeforeModeChangeOf = nullptr;
    }
    if (Intersect(client, whole, &shown) && shown.left == client.left && shown.top == client.top &&
        shown.right == client.right && shown.bottom == client.bottom) {
        // A client area wholly on the screen is shown straight from the screen's memory, without a
        // copy, using the screen's own pitch; a pixel takes 2 bytes.
        picture.pixels = screen.Row(client.top) + client.left * 2;
        CurrentDevice().PresentWindow(window->handle, picture, desktop.exclusiveWindow == window->handle);
        return;
    }
    // A window that leaves the screen shows black beyond its edge.
    PictureCopy copy;
    // The copy has no gaps between rows, so its own pitch replaces the screen's. Its pixels live
    // only until this function returns.
    CopyWindowPicture(window->handle, &copy);
    picture.pixels = reinterpret_cast<const uint8_t*>(copy.pixels.data());
    picture.pitchBytes = copy.width * 2;
    CurrentDevice().PresentWindow(window->handle, picture, desktop.exclusiveWindow == window->handle);
}

} // namespace

// After CopyToWindowDirectly the newest pixels of one window are only in the device's buffer, and
// this brings them back. It has to run before the screen's memory is read or drawn on: run after
// drawing, it would lay the older pixels over the new ones. With nothing held it returns at once.
void SyncScreen()
{
    Desktop& desktop = TheDesktop();
    const HWND held = desktop.heldByDevice;
    if (!held) return;
    // Cleared before the early returns, so a window that is gone or has no buffer is not tried
    // again.
    desktop.heldByDevice = nullptr;
    Window* window = desktop.Find(held);
    if (!window || !desktop.screen) return;
    ScreenMemory& screen = *desktop.screen;
    const RECT client = window->Client();
    const int width = client.right - client.left, height = client.bottom - client.top;
    int pitch = 0;
    const uint8_t* pixels = CurrentDevice().WindowBuffer(held, width, height, screen.rgb555, &pitch);
    if (!pixels) return;
    for (int y = 0; y < height; ++y)
        memcpy(screen.Row(client.top + y) + client.left * 2, pixels + static_cast<size_t>(y) * pitch,
               static_cast<size_t>(width) * 2);
}

namespace {

// Rows bound for memory that another process reads next (the display server's copy of a
// window): written with streaming stores where the target is aligned, so they do not first
// pull the old contents into the cache.
void CopyRowsForDisplay(uint8_t* to, size_t toPitch, const uint8_t* from, size_t fromPitch, size_t rowBytes, int rows)
{
#if defined(__SSE2__)
    for (int row = 0; row < rows; ++row) {
        uint8_t* d = to + row * toPitch;
        const uint8_t* s = from + row * fromPitch;
        size_t left = rowBytes;
        // Streaming stores need a target on a 16-byte boundary. An address 6 bytes past one gets a
        // head of 16 - 6 = 10 bytes by memcpy; min covers rows shorter than that. It is worked out
        // for each row, as the pitch need not be a multiple of 16.
        const size_t misaligned = reinterpret_cast<uintptr_t>(d) & 15;
        if (misaligned) {
            const size_t head = std::min(left, 16 - misaligned);
            memcpy(d, s, head);
            d += head;
            s += head;
            left -= head;
        }
        // Only the target is aligned, so the source is read with unaligned loads. Of a 1280-byte
        // row with a 10-byte head, 19 rounds copy 1216 bytes and the last 54 go by memcpy.
        for (; left >= 64; left -= 64, d += 64, s += 64) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48));
            _mm_stream_si128(reinterpret_cast<__m128i*>(d), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + 48), e);
        }
        if (left) memcpy(d, s, left);
    }
    // Streaming stores are weakly ordered; the fence puts them before any later store, such as one
    // that tells the reader the rows are ready.
    _mm_sfence();
#else
    for (int row = 0; row < rows; ++row) memcpy(to + row * toPitch, from + row * fromPitch, rowBytes);
#endif
}

} // namespace

// Works only when the target is exactly the client area of a visible window that is not the
// exclusive one. On true the screen's memory is out of date there until SyncScreen; on false
// nothing was drawn and the caller has to take another way.
bool CopyToWindowDirectly(int x, int y, int width, int height, const uint8_t* source, int sourcePitch)
{
    Desktop& desktop = TheDesktop();
    for (auto& [handle, window] : desktop.windows) {
        if (!window->visible || handle == desktop.exclusiveWindow) continue;
        const RECT client = window->Client();
        if (client.left != x || client.top != y || client.right - client.left != width ||
            client.bottom - client.top != height)
            continue;
        int pitch = 0;
        uint8_t* pixels = CurrentDevice().WindowBuffer(handle, width, height, Screen().rgb555, &pitch);
        if (!pixels) return false;
        // Only one window can be held, so another's pixels go back to the screen first. This
        // window's own are about to be overwritten whole and need no fetching.
        if (desktop.heldByDevice != handle) SyncScreen();
        const size_t rowBytes = static_cast<size_t>(width) * 2;
        if (CurrentDevice().WindowBufferReadElsewhere())
            CopyRowsForDisplay(pixels, pitch, source, sourcePitch, rowBytes, height);
        else if (static_cast<size_t>(pitch) == rowBytes && static_cast<size_t>(sourcePitch) == rowBytes)
            memcpy(pixels, source, rowBytes * height); // rows without gaps: one block
        else
            for (int row = 0; row < height; ++row)
                memcpy(pixels + static_cast<size_t>(row) * pitch, source + static_cast<size_t>(row) * sourcePitch, rowBytes);
        desktop.heldByDevice = handle;
        CurrentDevice().ShowWindowBuffer(handle);
        return true;
    }
    return false;
}

void PresentScreen(const RECT& changed)
{
    SyncScreen();
    Desktop& desktop = TheDesktop();
    for (auto& [handle, window] : desktop.windows) {
        if (!window->visible) continue;
        RECT overlap;
        if (Intersect(window->Client(), changed, &overlap)) Present(desktop, window.get());
    }
}

void PresentWholeScreen()
{
    const ScreenMemory& screen = Screen();
    PresentScreen({0, 0, screen.width, screen.height});
}

// False only for an unknown window; one wholly off the screen gives true and an all-black picture.
bool CopyWindowPicture(HWND handle, PictureCopy* picture)
{
    Window* window = TheDesktop().Find(handle);
    if (!window) return false;
    SyncScreen();
    const ScreenMemory& screen = Screen();
    const RECT client = window->Client();
    picture->width = client.right - client.left;
    picture->height = client.bottom - client.top;
    picture->rgb555 = screen.rgb555;
    picture->pixels.assign(static_cast<size_t>(picture->width) * picture->height, 0);
    for (int y = 0; y < picture->height; ++y) {
        const int sy = client.top + y;
        if (sy < 0 || sy >= screen.height) continue;
        const uint16_t* row = reinterpret_cast<const uint16_t*>(screen.Row(sy));
        for (int x = 0; x < picture->width; ++x) {
            // With client.left at -10, columns 0 to 9 keep the zero they were assigned and column
            // 10 takes the screen's column 0.
            const int sx = client.left + x;
            if (sx >= 0 && sx < screen.width) picture->pixels[static_cast<size_t>(y) * picture->width + x] = row[sx];
        }
    }
    return true;
}

} // namespace zelvo::platform
