// The screen's memory and what the windows show of it: the one owner of every window's picture.
//
// What it emulates: the display memory of one adapter in the desktop's 16-bit layout. The
// primary surface of DirectDraw is this memory; every change to it is shown by handing each
// window whose client area it meets to the device (PresentScreen). A window's client area that
// leaves the screen shows black beyond the screen's edge.
//
// A windowed copy of a whole frame to exactly a window's client area is handed to the device
// as it is (PresentFrame), without a copy into the screen's memory first: one copy per frame.
// When the device keeps that frame as it was given (Device::LastFrame), the screen's memory is
// behind for that window until someone reads the screen: Screen() brings it back then. So
// every reader and writer of the screen (the primary surface's Lock, GetDC, BltFast and Flip,
// screenshots, test reads, a mode change) goes through Screen(), and nothing else needs to
// know where the newest pixels are.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <platform/desktop/desktop.h>
#include <platform/devices/device.h>

namespace zelvo::platform {

namespace {

// The window whose newest pixels are the device's last frame for it rather than the screen's
// memory (null when the screen's memory is up to date). It lives with the desktop, so that a
// reset desktop forgets it too.
HWND& FrameInDevice()
{
    return TheDesktop().frameInDevice;
}

// The device's last frame for `handle`, when it keeps it in the screen's layout at the
// client area's size.
bool KeptByDevice(HWND handle, const RECT& client, bool rgb555, Picture* frame)
{
    if (!CurrentDevice().LastFrame(handle, frame)) return false;
    return frame->pixels && frame->width == client.right - client.left && frame->height == client.bottom - client.top &&
           frame->rgb555 == rgb555;
}

// Brings the screen's memory up to date: the device's last frame for the window whose newest
// pixels it holds goes back to the window's place on the screen.
void BringBackFromDevice(Desktop& desktop)
{
    const HWND held = desktop.frameInDevice;
    if (!held) return;
    desktop.frameInDevice = nullptr;
    Window* window = desktop.Find(held);
    if (!window || !desktop.screen) return;
    ScreenMemory& screen = *desktop.screen;
    const RECT client = window->Client();
    Picture frame;
    if (!KeptByDevice(held, client, screen.rgb555, &frame)) return;
    for (int y = 0; y < frame.height; ++y)
        memcpy(screen.Row(client.top + y) + client.left * 2, frame.pixels + static_cast<size_t>(y) * frame.pitchBytes,
               static_cast<size_t>(frame.width) * 2);
}

bool Intersect(const RECT& a, const RECT& b, RECT* out)
{
    out->left = a.left > b.left ? a.left : b.left;
    out->top = a.top > b.top ? a.top : b.top;
    out->right = a.right < b.right ? a.right : b.right;
    out->bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    return out->left < out->right && out->top < out->bottom;
}

// The window presents again: what the screen showed before the last mode change is old now.
void PresentsAgain(Desktop& desktop, HWND handle)
{
    if (desktop.pictureBeforeModeChangeOf == handle) {
        desktop.pictureBeforeModeChange.reset();
        desktop.pictureBeforeModeChangeOf = nullptr;
    }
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
    PresentsAgain(desktop, window->handle);
    if (Intersect(client, whole, &shown) && shown.left == client.left && shown.top == client.top &&
        shown.right == client.right && shown.bottom == client.bottom) {
        picture.pixels = screen.Row(client.top) + client.left * 2;
        picture.kept = picture.pixels;
        picture.keptPitch = picture.pitchBytes;
        CurrentDevice().PresentWindow(window->handle, picture, desktop.exclusiveWindow == window->handle);
        return;
    }
    // A window that leaves the screen shows black beyond its edge.
    PictureCopy copy;
    CopyWindowPicture(window->handle, &copy);
    picture.pixels = reinterpret_cast<const uint8_t*>(copy.pixels.data());
    picture.pitchBytes = copy.width * 2;
    CurrentDevice().PresentWindow(window->handle, picture, desktop.exclusiveWindow == window->handle);
}

// Copies `frame` to (x, y) in the screen's memory.
void CopyToScreen(ScreenMemory& screen, int x, int y, const Picture& frame)
{
    const size_t rowBytes = static_cast<size_t>(frame.width) * 2;
    for (int row = 0; row < frame.height; ++row)
        memmove(screen.Row(y + row) + x * 2, frame.pixels + static_cast<size_t>(row) * frame.pitchBytes, rowBytes);
}

} // namespace

ScreenMemory& Screen()
{
    Desktop& desktop = TheDesktop();
    if (!desktop.screen) {
        auto screen = std::make_shared<ScreenMemory>();
        screen->width = desktop.mode.width;
        screen->height = desktop.mode.height;
        screen->pitchBytes = desktop.mode.width * 2 + desktop.pitchPadding;
        screen->rgb555 = desktop.mode.rgb555;
        screen->bytes.assign(static_cast<size_t>(screen->pitchBytes) * screen->height, 0);
        desktop.screen = std::move(screen);
    }
    BringBackFromDevice(desktop);
    return *desktop.screen;
}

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
    FrameInDevice() = nullptr; // the old screen's pixels go with it
    desktop.mode = mode;
    desktop.screen.reset();
    Screen();
}

void PresentFrame(int x, int y, const Picture& frame)
{
    Desktop& desktop = TheDesktop();
    for (auto& [handle, window] : desktop.windows) {
        if (!window->visible || handle == desktop.exclusiveWindow) continue;
        const RECT client = window->Client();
        if (client.left != x || client.top != y || client.right - client.left != frame.width ||
            client.bottom - client.top != frame.height)
            continue;
        // Another window's newest pixels go back first: only one window's can be elsewhere.
        if (FrameInDevice() != handle) Screen();
        FrameInDevice() = nullptr;
        PresentsAgain(desktop, handle);
        // Unless the device keeps the frame, the screen does, where the window is.
        Picture shown = frame;
        const ScreenMemory* screen = desktop.screen.get();
        if (screen && x >= 0 && y >= 0 && x + frame.width <= screen->width && y + frame.height <= screen->height) {
            shown.kept = screen->Row(y) + x * 2;
            shown.keptPitch = screen->pitchBytes;
        }
        CurrentDevice().PresentWindow(handle, shown, false);
        Picture kept;
        if (KeptByDevice(handle, client, frame.rgb555, &kept)) FrameInDevice() = handle;
        else CopyToScreen(*desktop.screen, x, y, frame); // the device converted it: the screen keeps it
        return;
    }
    CopyToScreen(Screen(), x, y, frame);
    PresentScreen({x, y, x + frame.width, y + frame.height});
}

void PresentScreen(const RECT& changed)
{
    Screen();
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

void WindowLeavesItsPlace(HWND window)
{
    if (FrameInDevice() == window) Screen();
}

bool CopyWindowPicture(HWND handle, PictureCopy* picture)
{
    Window* window = TheDesktop().Find(handle);
    if (!window) return false;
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
            const int sx = client.left + x;
            if (sx >= 0 && sx < screen.width) picture->pixels[static_cast<size_t>(y) * picture->width + x] = row[sx];
        }
    }
    return true;
}

} // namespace zelvo::platform
