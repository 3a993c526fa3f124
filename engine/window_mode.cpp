// SetFullScreen and SetScale: how a running game's window is shown, changed the way the start
// made it (startup.cpp, display.cpp).
#include "release.h"
#include "rerev.h"

#include <cstring>

namespace {

HRESULT WINAPI ModeFound(LPDDSURFACEDESC, LPVOID found)
{
    *static_cast<bool*>(found) = true;
    return DDENUMRET_CANCEL;
}

} // namespace

bool RerEV::ModeOffered(int32_t width, int32_t height)
{
    DDSURFACEDESC match;
    memset(&match, 0, sizeof match);
    match.dwSize = sizeof match;
    match.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    match.dwWidth = static_cast<DWORD>(width);
    match.dwHeight = static_cast<DWORD>(height);
    match.ddpfPixelFormat.dwSize = sizeof match.ddpfPixelFormat;
    match.ddpfPixelFormat.dwFlags = DDPF_RGB;
    match.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(screenDepth);
    bool found = false;
    if (directDraw->EnumDisplayModes(0, &match, &found, ModeFound) != DD_OK) return false;
    return found;
}

namespace {

// Places the window so that its client area is width x height: at the origin, or centred on the
// desktop. The frame is measured on the window as it is (its style applied first), as the
// window stage measures it: the system's frame sizes are its own.
void PlaceClientArea(HWND window, int32_t width, int32_t height, bool centred, int32_t screenWidth, int32_t screenHeight)
{
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const int32_t outerWidth = width + (outer.right - outer.left) - (client.right - client.left);
    const int32_t outerHeight = height + (outer.bottom - outer.top) - (client.bottom - client.top);
    const int32_t x = centred ? (screenWidth >> 1) - (outerWidth >> 1) : 0;
    const int32_t y = centred ? (screenHeight >> 1) - (outerHeight >> 1) : 0;
    SetWindowPos(window, HWND_TOP, x, y, outerWidth, outerHeight, SWP_SHOWWINDOW);
}

} // namespace

bool RerEV::ShowInMode()
{
    if (fullscreen != 1) directDraw->RestoreDisplayMode();
    const HRESULT levelSet = directDraw->SetCooperativeLevel(window, CooperativeLevel());
    if (levelSet != DD_OK) {
        LogFailedCall("RerEV::SetFullScreen: Unable to change the cooperative level.", "IDirectDraw::SetCooperativeLevel", levelSet);
        return false;
    }
    // The window as the window stage makes it for this mode: the whole screen, or the view
    // (SetScale times larger) in a frame, centred on the desktop.
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WindowStyle() | WS_VISIBLE));
    const int32_t scale = fullscreen == 1 ? 1 : windowScale;
    PlaceClientArea(window, viewColumns * scale, viewHeight * scale, fullscreen != 1, screenWidth, screenHeight);
    viewWidth = viewColumns; // the surfaces are made for the view, not the last row stride
    return CreateSurface();
}

int32_t RerEV::SetFullScreen(bool on)
{
    if (status != INIT_OK || !directDraw || !window || viewColumns <= 0) return 0;
    if (on == (fullscreen == 1)) return 1;
    if (on && !ModeOffered(viewColumns, viewHeight)) {
        debugLog.Write("RerEV::SetFullScreen: The adapter has no mode of the view's size at the desktop's depth - the window stays.\n", "");
        return 0;
    }
    if (!on && (viewColumns * windowScale > screenWidth || viewHeight * windowScale > screenHeight)) {
        debugLog.Write("RerEV::SetFullScreen: The window would not fit the desktop - full screen stays.\n", "");
        return 0;
    }
    SettleBackSurface();
    ReleaseAndForget(backSurface);
    ReleaseAndForget(primarySurface);
    const int32_t was = fullscreen;
    fullscreen = on ? 1 : 0;
    if (ShowInMode()) return 1;
    // Back to the mode it came from, so the game can go on drawing.
    debugLog.Write("RerEV::SetFullScreen: The new mode could not be shown - back to the old one.\n", "");
    ReleaseAndForget(backSurface);
    ReleaseAndForget(primarySurface);
    fullscreen = was;
    ShowInMode();
    return 0;
}

int32_t RerEV::SetScale(int32_t n)
{
    if (n < 1 || n > 16 || status != INIT_OK || !window || viewColumns <= 0) return 0;
    if (fullscreen == 1) {
        windowScale = n;
        return 1;
    }
    if (static_cast<int64_t>(viewColumns) * n > screenWidth || static_cast<int64_t>(viewHeight) * n > screenHeight) {
        debugLog.Write("RerEV::SetScale: The window would not fit the desktop - the scale stays.\n", "");
        return 0;
    }
    windowScale = n;
    PlaceClientArea(window, viewColumns * n, viewHeight * n, true, screenWidth, screenHeight);
    NoteClientArea();
    return 1;
}
