// The frame cycle: lock the back buffer for pixel drawing, unlock it, present it (a flip in
// full screen, a copy to the client area's place on the desktop in a window), and release the
// DirectDraw objects at the end of the run. Lock, flip and copy all wait for the hardware, so
// a frame never retries.
#include "release.h"
#include "rerev.h"

#include <cstring>

namespace {

// A call that undoes a failed one succeeds, or finds nothing left to undo.
bool Undone(HRESULT result, HRESULT nothingToUndo)
{
    return result == DD_OK || result == nothingToUndo;
}

} // namespace

// A failed unlock (or release of the text's device context) may leave the back surface locked,
// and every later lock, text and presentation would fail with it. The next of them tries again
// first, until the platform takes it or finds nothing left to undo.
void RerEV::SettleBackSurface()
{
    if (!backSurface) return;
    if (pendingDC && Undone(backSurface->ReleaseDC(pendingDC), DDERR_NODC)) pendingDC = nullptr;
    if (unlockPending && Undone(backSurface->Unlock(nullptr), DDERR_NOTLOCKED)) unlockPending = 0;
}

bool RerEV::ViewLock()
{
    if (!backSurface) return false; // before start-up built the surfaces, or after CleanUp
    SettleBackSurface();
    DDSURFACEDESC description;
    memset(&description, 0, sizeof description);
    description.dwSize = sizeof(DDSURFACEDESC);
    const HRESULT result = backSurface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr);
    if (result != DD_OK) {
        status = LOCK_FAILED;
        NoteFailure("IDirectDrawSurface::Lock", result);
        ShowError();
        return false;
    }
    backBits = static_cast<uint8_t*>(description.lpSurface);
    return true;
}

int32_t RerEV::ViewUnlock()
{
    if (!backSurface) return 1;
    const HRESULT result = backSurface->Unlock(nullptr);
    if (result != DD_OK && result != DDERR_NOTLOCKED) {
        // The game drew nothing wrong: what comes next tries again first (SettleBackSurface).
        LogFailedCall("RerEV::ViewUnlock: Unable to unlock the back buffer.", "IDirectDrawSurface::Unlock", result);
        unlockPending = 1;
    }
    return 1;
}

// Frames that cannot be shown leave the window black: debug.txt hears of the first failure of
// each run of them, with the platform's result, and not of every frame.
void RerEV::NotePresented(const char* call, HRESULT result)
{
    if (result == DD_OK || result == DDERR_SURFACELOST) {
        if (result == DD_OK) presentFailing = 0;
        return;
    }
    if (presentFailing) return;
    presentFailing = 1;
    LogFailedCall("RerEV::ViewUpdate: Unable to show the frame.", call, result);
}

int32_t RerEV::ViewUpdate()
{
    PaceFrame(); // SetFrameRate's wait, and the time-stamp FrameSeconds reads
    MusicUpdate(); // fed whether or not this frame can be shown
    ++frameNumber; // the next pad call looks at the pads again
    StopDueRumble();
    if (active != 1) return 1;
    if (GetForegroundWindow() != window) return 1;
    if (!primarySurface || !backSurface) return 1;
    SettleBackSurface();

    if (fullscreen == 1) {
        const HRESULT flipped = primarySurface->Flip(nullptr, DDFLIP_WAIT);
        NotePresented("IDirectDrawSurface::Flip", flipped);
        // A lost frame is simply not seen; the next one finds the surfaces back.
        if (primarySurface->IsLost() == DDERR_SURFACELOST) primarySurface->Restore();
        return 1;
    }

    // SetScale: the view stretched over the window's larger client area.
    RECT view = {0, 0, viewColumns, viewHeight};
    RECT client = {windowX, windowY, windowX + viewColumns * windowScale, windowY + viewHeight * windowScale};
    const HRESULT result = windowScale == 1 ? primarySurface->BltFast(windowX, windowY, backSurface, nullptr, DDBLTFAST_WAIT)
                                            : primarySurface->Blt(&client, backSurface, &view, DDBLT_WAIT, nullptr);
    NotePresented(windowScale == 1 ? "IDirectDrawSurface::BltFast" : "IDirectDrawSurface::Blt",
                  result == DDERR_WASSTILLDRAWING ? DD_OK : result);
    if (result == DD_OK) return 1;
    if (result == DDERR_WASSTILLDRAWING) return 0;
    if (result == DDERR_SURFACELOST) {
        MessageBoxA(window, "<RerEV::ViewUpdate> Error: Surface Lost", "", MB_OK);
        if (primarySurface->Restore() != DD_OK) return 0;
        if (backSurface->Restore() != DD_OK) return 0;
        return 1;
    }
    // Other copy errors (a window partly off the screen) leave the frame unshown.
    return 1;
}

bool RerEV::CloseDirectDraw()
{
    unlockPending = 0;
    pendingDC = nullptr;
    ReleaseAndForget(backSurface);
    ReleaseAndForget(primarySurface);
    ReleaseAndForget(directDraw);
    return true;
}

bool RerEV::CleanUp()
{
    if (!CloseDirectDraw()) {
        debugLog.Write("RerEV::CleanUp: Unable to close Direct Draw.\n", "");
        return false;
    }
    return true;
}
