// The display stage of start-up: the DirectDraw object, its cooperative level, and the two
// surfaces the engine draws with. Full screen: a flipping primary surface with one back buffer
// in a display mode of the view's size. Windowed: the primary surface (the desktop) and an
// off-screen surface of the view's size, copied into the window each frame. The back surface's
// description then fixes the frame-buffer layout (layout.cpp).
#include "release.h"
#include "rerev.h"

#include <cstring>

namespace {

// Surface descriptions carry their own size. On 32-bit Windows that is 108 bytes; with 64-bit
// pointers the same fields take more, and DirectDraw checks for its own structure's size.
constexpr DWORD SURFACE_DESC_SIZE = sizeof(DDSURFACEDESC);

// What a failed first attempt at the full-screen primary surface leaves in the log.
const char* CreateSurfaceResultLine(HRESULT result)
{
    switch (result) {
    case DDERR_OUTOFMEMORY: return "<RerEV::CreateSurface> Out of Memory\n";
    case DDERR_INVALIDPARAMS: return "<RerEV::CreateSurface> Invalid Params\n";
    case DDERR_INCOMPATIBLEPRIMARY: return "<RerEV::CreateSurface> Incompatible Primary\n";
    case DDERR_INVALIDCAPS: return "<RerEV::CreateSurface> Invalid Caps\n";
    case DDERR_INVALIDOBJECT: return "<RerEV::CreateSurface> Invalid Object\n";
    case DDERR_INVALIDPIXELFORMAT: return "<RerEV::CreateSurface> Invalid Pixel Format\n";
    case DDERR_NOALPHAHW: return "<RerEV::CreateSurface> No Alpha HW\n";
    case DDERR_NOCOOPERATIVELEVELSET: return "<RerEV::CreateSurface> No Cooperate Level Set\n";
    case DDERR_NOEXCLUSIVEMODE: return "<RerEV::CreateSurface> No Exclusive Mode\n";
    case DDERR_NOFLIPHW: return "<RerEV::CreateSurface> No Flip HW\n";
    case DDERR_NOZBUFFERHW: return "<RerEV::CreateSurface> No Z-Buffer HW\n";
    case DDERR_OUTOFVIDEOMEMORY: return "<RerEV::CreateSurface> Out Of Video Memory\n";
    case DDERR_NODIRECTDRAWHW: return "<RerEV::CreateSurface> No Direct Draw HW\n";
    case DDERR_PRIMARYSURFACEALREADYEXISTS: return "<RerEV::CreateSurface> Primary Surface Already Exists\n";
    case DDERR_NOEMULATION: return "<RerEV::CreateSurface> No Emulation\n";
    default: return nullptr;
    }
}

// GetSurfaceDesc into a cleared record, so that nothing of an earlier description can pass for
// this surface's. A failure is noted for the report.
bool DescribeSurface(LPDIRECTDRAWSURFACE surface, DDSURFACEDESC* description)
{
    memset(description, 0, sizeof *description);
    description->dwSize = SURFACE_DESC_SIZE;
    description->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    const HRESULT result = surface->GetSurfaceDesc(description);
    if (result == DD_OK) return true;
    Zelvo.NoteFailure("IDirectDrawSurface::GetSurfaceDesc", result);
    return false;
}

} // namespace

void RerEV::NoteClientArea()
{
    GetClientRect(window, &clientRect);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&clientRect, origin.x, origin.y);
    windowX = origin.x;
    windowY = origin.y;
}

bool RerEV::DisplayStart()
{
    if (!DirectDrawStart()) return false;
    if (!CreateSurface()) return false;
    charCount = 0; // keys typed while the windows came up are not the game's
    return true;
}

bool RerEV::DirectDrawStart()
{
    const HRESULT created = DirectDrawCreate(nullptr, &directDraw, nullptr);
    if (created != DD_OK) {
        status = DDSTART_FAILED;
        NoteFailure("DirectDrawCreate", created);
        return false;
    }
    status = DDSTART_OK;

    const HRESULT levelSet = directDraw->SetCooperativeLevel(window, CooperativeLevel());
    if (levelSet != DD_OK) {
        status = DDSETLEVEL_FAILED;
        NoteFailure("IDirectDraw::SetCooperativeLevel", levelSet);
        return false;
    }
    status = DDSETLEVEL_OK;
    return true;
}

bool RerEV::CreateSurface()
{
    // Called again, it rebuilds the surfaces.
    ReleaseAndForget(backSurface);
    ReleaseAndForget(primarySurface);
    unlockPending = 0;
    pendingDC = nullptr;

    DDSURFACEDESC description;
    memset(&description, 0, sizeof description);
    description.dwSize = SURFACE_DESC_SIZE;

    if (fullscreen == 1) {
        const HRESULT modeSet = directDraw->SetDisplayMode(viewWidth, viewHeight, screenDepth);
        if (modeSet != DD_OK) {
            status = SETMODE_FAILED;
            NoteFailure("IDirectDraw::SetDisplayMode", modeSet);
            return false;
        }
        status = SETMODE_OK;

        description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        description.dwBackBufferCount = 1;
        description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        const HRESULT first = directDraw->CreateSurface(&description, &primarySurface, nullptr);
        if (first != DD_OK) {
            if (const char* line = CreateSurfaceResultLine(first)) debugLog.Write(line, "");
            description.ddsCaps.dwCaps &= ~static_cast<DWORD>(DDSCAPS_VIDEOMEMORY);
            const HRESULT second = directDraw->CreateSurface(&description, &primarySurface, nullptr);
            if (second != DD_OK) {
                status = FRONTSURFACE_FAILED;
                NoteFailure("IDirectDraw::CreateSurface", second);
                return false;
            }
        }
        status = FRONTSURFACE_OK;

        DDSCAPS caps;
        caps.dwCaps = DDSCAPS_BACKBUFFER;
        const HRESULT attached = primarySurface->GetAttachedSurface(&caps, &backSurface);
        if (attached != DD_OK) {
            status = BACKSURFACE_FAILED;
            NoteFailure("IDirectDrawSurface::GetAttachedSurface", attached);
            return false;
        }
        status = BACKSURFACE_OK;
    } else {
        description.dwFlags = DDSD_CAPS;
        description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
        if (directDraw->CreateSurface(&description, &primarySurface, nullptr) != DD_OK) {
            description.ddsCaps.dwCaps &= ~static_cast<DWORD>(DDSCAPS_VIDEOMEMORY);
            const HRESULT second = directDraw->CreateSurface(&description, &primarySurface, nullptr);
            if (second != DD_OK) {
                status = FRONTSURFACE_FAILED;
                NoteFailure("IDirectDraw::CreateSurface", second);
                return false;
            }
        }
        status = FRONTSURFACE_OK;

        // The same record, not cleared again.
        description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        description.dwWidth = viewWidth;
        description.dwHeight = viewHeight;
        if (directDraw->CreateSurface(&description, &backSurface, nullptr) != DD_OK) {
            description.ddsCaps.dwCaps &= ~static_cast<DWORD>(DDSCAPS_VIDEOMEMORY);
            const HRESULT second = directDraw->CreateSurface(&description, &backSurface, nullptr);
            if (second != DD_OK) {
                status = BACKSURFACE_FAILED;
                NoteFailure("IDirectDraw::CreateSurface", second);
                return false;
            }
        }
        status = BACKSURFACE_OK;
    }

    // Where the buffers lie, for the developer. A surface that cannot describe itself is one
    // the engine cannot draw on: the start fails with the report for that surface.
    if (!DescribeSurface(primarySurface, &description)) {
        status = FRONTSURFACE_FAILED;
        return false;
    }
    debugLog.Write((description.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY) ? "RerEV:: Front Buffer is in video memory.\n"
                                                                      : "RerEV:: Front Buffer NOT IN VIDEO MEMORY.\n",
                   "");
    if (!DescribeSurface(backSurface, &description)) {
        status = BACKSURFACE_FAILED;
        return false;
    }
    debugLog.Write((description.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY) ? "RerEV:: Back Buffer is in video memory.\n"
                                                                      : "RerEV:: Back Buffer NOT IN VIDEO MEMORY.\n",
                   "");
    debugLog.Write((description.ddsCaps.dwCaps & DDSCAPS_BACKBUFFER) ? "RerEV:: Back Buffer is a valid flip (back) buffer.\n"
                                                                     : "RerEV:: Back Buffer NOT A FLIP (BACK) BUFFER.\n",
                   "");

    // The layout addresses every row of the view through this description: it must hold the
    // whole view, or drawing would leave the buffer.
    const DDPIXELFORMAT& format = description.ddpfPixelFormat;
    if (description.lPitch < 2 * static_cast<int64_t>(viewWidth) ||
        description.dwHeight < static_cast<DWORD>(viewHeight) || description.lPitch <= 0 ||
        format.dwRBitMask == 0 || format.dwGBitMask == 0 || format.dwBBitMask == 0) {
        debugLog.Write("RerEV::CreateSurface: The back buffer's description does not hold the view.\n", "");
        status = BACKSURFACE_FAILED;
        return false;
    }
    SetLayout(description.lPitch, static_cast<int32_t>(description.dwHeight),
              static_cast<int32_t>(format.dwRBitMask), static_cast<int32_t>(format.dwGBitMask),
              static_cast<int32_t>(format.dwBBitMask));

    NoteClientArea();

    active = 1;
    status = INIT_OK;
    return true;
}
