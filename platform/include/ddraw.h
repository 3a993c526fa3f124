// ddraw.h: the part of DirectDraw (the first interface versions) that Zelvo calls, declared by
// us for systems that are not Windows. Names, structure layouts and values follow the DirectX
// SDK's DirectDraw reference ("DirectDraw Structures", "DirectDraw Return Values"). The objects
// themselves live in platform/ddraw.cpp, which says what each call gives and leaves out.
//
//   LPDIRECTDRAW dd;
//   DirectDrawCreate(nullptr, &dd, nullptr);
//   dd->SetCooperativeLevel(window, DDSCL_NORMAL);
//   DDSURFACEDESC desc = {};
//   desc.dwSize = sizeof desc;
//   desc.dwFlags = DDSD_CAPS;
//   desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
//   LPDIRECTDRAWSURFACE primary;
//   dd->CreateSurface(&desc, &primary, nullptr);
//
// Interfaces are C++ structs with virtual member functions, as COM declares them for C++;
// QueryInterface is left out (see IUnknown in windows.h).
//
// Structure sizes: on 32-bit Windows DDSURFACEDESC is 108 bytes. Here lpSurface is a 64-bit
// pointer, so the same fields in the same order take more room; callers set dwSize to
// sizeof(DDSURFACEDESC), which is 108 wherever pointers are 4 bytes, and the calls refuse any
// other size with DDERR_INVALIDPARAMS as DirectDraw does.
//
// On Windows this folder is not on the include path: the system's ddraw.h serves the same
// engine code.
#ifndef ZELVO_PLATFORM_DDRAW_H
#define ZELVO_PLATFORM_DDRAW_H

#include "windows.h"

struct IDirectDraw;
struct IDirectDrawSurface;
typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

// ---- Structures -------------------------------------------------------------------------
typedef struct _DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
} DDCOLORKEY, *LPDDCOLORKEY;

typedef struct _DDSCAPS {
    DWORD dwCaps; // DDSCAPS_*
} DDSCAPS, *LPDDSCAPS;

typedef struct _DDPIXELFORMAT {
    DWORD dwSize;   // sizeof(DDPIXELFORMAT), 32
    DWORD dwFlags;  // DDPF_*
    DWORD dwFourCC;
    union {
        DWORD dwRGBBitCount;
        DWORD dwYUVBitCount;
        DWORD dwZBufferBitDepth;
        DWORD dwAlphaBitDepth;
    };
    union {
        DWORD dwRBitMask;
        DWORD dwYBitMask;
    };
    union {
        DWORD dwGBitMask;
        DWORD dwUBitMask;
    };
    union {
        DWORD dwBBitMask;
        DWORD dwVBitMask;
    };
    union {
        DWORD dwRGBAlphaBitMask;
        DWORD dwYUVAlphaBitMask;
    };
} DDPIXELFORMAT, *LPDDPIXELFORMAT;

typedef struct _DDSURFACEDESC {
    DWORD dwSize;   // sizeof(DDSURFACEDESC)
    DWORD dwFlags;  // DDSD_*: which of the fields below are valid
    DWORD dwHeight;
    DWORD dwWidth;
    union {
        LONG lPitch;        // bytes from one row to the next
        DWORD dwLinearSize;
    };
    DWORD dwBackBufferCount;
    union {
        DWORD dwMipMapCount;
        DWORD dwZBufferBitDepth;
        DWORD dwRefreshRate;
    };
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;   // first pixel, valid between Lock and Unlock
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
} DDSURFACEDESC, *LPDDSURFACEDESC;

static_assert(sizeof(DDPIXELFORMAT) == 32, "DDPIXELFORMAT is 32 bytes");
static_assert(sizeof(void*) != 4 || sizeof(DDSURFACEDESC) == 108, "DDSURFACEDESC is 108 bytes on 32-bit systems");

// ---- Surface description flags (DDSD_*) ---------------------------------------------------
#define DDSD_CAPS 0x00000001L
#define DDSD_HEIGHT 0x00000002L
#define DDSD_WIDTH 0x00000004L
#define DDSD_PITCH 0x00000008L
#define DDSD_BACKBUFFERCOUNT 0x00000020L
#define DDSD_ZBUFFERBITDEPTH 0x00000040L
#define DDSD_ALPHABITDEPTH 0x00000080L
#define DDSD_LPSURFACE 0x00000800L
#define DDSD_PIXELFORMAT 0x00001000L
#define DDSD_CKDESTOVERLAY 0x00002000L
#define DDSD_CKDESTBLT 0x00004000L
#define DDSD_CKSRCOVERLAY 0x00008000L
#define DDSD_CKSRCBLT 0x00010000L
#define DDSD_MIPMAPCOUNT 0x00020000L
#define DDSD_REFRESHRATE 0x00040000L
#define DDSD_LINEARSIZE 0x00080000L

// ---- Surface capabilities (DDSCAPS_*) -----------------------------------------------------
#define DDSCAPS_ALPHA 0x00000002L
#define DDSCAPS_BACKBUFFER 0x00000004L
#define DDSCAPS_COMPLEX 0x00000008L
#define DDSCAPS_FLIP 0x00000010L
#define DDSCAPS_FRONTBUFFER 0x00000020L
#define DDSCAPS_OFFSCREENPLAIN 0x00000040L
#define DDSCAPS_OVERLAY 0x00000080L
#define DDSCAPS_PALETTE 0x00000100L
#define DDSCAPS_PRIMARYSURFACE 0x00000200L
#define DDSCAPS_SYSTEMMEMORY 0x00000800L
#define DDSCAPS_TEXTURE 0x00001000L
#define DDSCAPS_3DDEVICE 0x00002000L
#define DDSCAPS_VIDEOMEMORY 0x00004000L
#define DDSCAPS_VISIBLE 0x00008000L
#define DDSCAPS_WRITEONLY 0x00010000L
#define DDSCAPS_ZBUFFER 0x00020000L
#define DDSCAPS_OWNDC 0x00040000L
#define DDSCAPS_LOCALVIDMEM 0x10000000L

// ---- Pixel format flags (DDPF_*) ----------------------------------------------------------
#define DDPF_ALPHAPIXELS 0x00000001L
#define DDPF_ALPHA 0x00000002L
#define DDPF_FOURCC 0x00000004L
#define DDPF_PALETTEINDEXED8 0x00000020L
#define DDPF_RGB 0x00000040L

// ---- Cooperative levels (DDSCL_*) ---------------------------------------------------------
#define DDSCL_FULLSCREEN 0x00000001L
#define DDSCL_ALLOWREBOOT 0x00000002L
#define DDSCL_NOWINDOWCHANGES 0x00000004L
#define DDSCL_NORMAL 0x00000008L
#define DDSCL_EXCLUSIVE 0x00000010L
#define DDSCL_ALLOWMODEX 0x00000040L

// ---- Lock, Flip and BltFast flags ---------------------------------------------------------
#define DDLOCK_SURFACEMEMORYPTR 0x00000000L
#define DDLOCK_WAIT 0x00000001L
#define DDLOCK_EVENT 0x00000002L
#define DDLOCK_READONLY 0x00000010L
#define DDLOCK_WRITEONLY 0x00000020L

#define DDFLIP_WAIT 0x00000001L

#define DDBLTFAST_NOCOLORKEY 0x00000000L
#define DDBLTFAST_SRCCOLORKEY 0x00000001L
#define DDBLTFAST_DESTCOLORKEY 0x00000002L
#define DDBLTFAST_WAIT 0x00000010L

#define DDBLT_WAIT 0x01000000L

// EnumDisplayModes: the callback's answer.
#define DDENUMRET_CANCEL 0
#define DDENUMRET_OK 1

// ---- Return values: DD_OK and the DDERR_* codes (facility 0x876 and four general ones) ----
#define DD_OK ((HRESULT)0)
#define DD_FALSE ((HRESULT)1)
#define DDERR_UNSUPPORTED ((HRESULT)0x80004001u)
#define DDERR_GENERIC ((HRESULT)0x80004005u)
#define DDERR_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define DDERR_INVALIDPARAMS ((HRESULT)0x80070057u)
#define DDERR_ALREADYINITIALIZED ((HRESULT)0x88760005u)
#define DDERR_CANNOTATTACHSURFACE ((HRESULT)0x8876000Au)
#define DDERR_CANNOTDETACHSURFACE ((HRESULT)0x88760014u)
#define DDERR_CURRENTLYNOTAVAIL ((HRESULT)0x88760028u)
#define DDERR_EXCEPTION ((HRESULT)0x88760037u)
#define DDERR_HEIGHTALIGN ((HRESULT)0x8876005Au)
#define DDERR_INCOMPATIBLEPRIMARY ((HRESULT)0x8876005Fu)
#define DDERR_INVALIDCAPS ((HRESULT)0x88760064u)
#define DDERR_INVALIDCLIPLIST ((HRESULT)0x8876006Eu)
#define DDERR_INVALIDMODE ((HRESULT)0x88760078u)
#define DDERR_INVALIDOBJECT ((HRESULT)0x88760082u)
#define DDERR_INVALIDPIXELFORMAT ((HRESULT)0x88760091u)
#define DDERR_INVALIDRECT ((HRESULT)0x88760096u)
#define DDERR_LOCKEDSURFACES ((HRESULT)0x887600A0u)
#define DDERR_NO3D ((HRESULT)0x887600AAu)
#define DDERR_NOALPHAHW ((HRESULT)0x887600B4u)
#define DDERR_NOCLIPLIST ((HRESULT)0x887600CDu)
#define DDERR_NOCOLORCONVHW ((HRESULT)0x887600D2u)
#define DDERR_NOCOOPERATIVELEVELSET ((HRESULT)0x887600D4u)
#define DDERR_NOCOLORKEY ((HRESULT)0x887600D7u)
#define DDERR_NOCOLORKEYHW ((HRESULT)0x887600DCu)
#define DDERR_NOEXCLUSIVEMODE ((HRESULT)0x887600E1u)
#define DDERR_NOFLIPHW ((HRESULT)0x887600E6u)
#define DDERR_NOGDI ((HRESULT)0x887600F0u)
#define DDERR_NOMIRRORHW ((HRESULT)0x887600FAu)
#define DDERR_NOTFOUND ((HRESULT)0x887600FFu)
#define DDERR_NOOVERLAYHW ((HRESULT)0x88760104u)
#define DDERR_NORASTEROPHW ((HRESULT)0x88760118u)
#define DDERR_NOROTATIONHW ((HRESULT)0x88760122u)
#define DDERR_NOSTRETCHHW ((HRESULT)0x88760136u)
#define DDERR_NOT4BITCOLOR ((HRESULT)0x8876013Cu)
#define DDERR_NOT4BITCOLORINDEX ((HRESULT)0x8876013Du)
#define DDERR_NOT8BITCOLOR ((HRESULT)0x88760140u)
#define DDERR_NOTEXTUREHW ((HRESULT)0x8876014Au)
#define DDERR_NOVSYNCHW ((HRESULT)0x8876014Fu)
#define DDERR_NOZBUFFERHW ((HRESULT)0x88760154u)
#define DDERR_NOZOVERLAYHW ((HRESULT)0x8876015Eu)
#define DDERR_OUTOFCAPS ((HRESULT)0x88760168u)
#define DDERR_OUTOFVIDEOMEMORY ((HRESULT)0x8876017Cu)
#define DDERR_OVERLAYCANTCLIP ((HRESULT)0x8876017Eu)
#define DDERR_OVERLAYCOLORKEYONLYONEACTIVE ((HRESULT)0x88760180u)
#define DDERR_PALETTEBUSY ((HRESULT)0x88760183u)
#define DDERR_COLORKEYNOTSET ((HRESULT)0x88760190u)
#define DDERR_SURFACEALREADYATTACHED ((HRESULT)0x8876019Au)
#define DDERR_SURFACEALREADYDEPENDENT ((HRESULT)0x887601A4u)
#define DDERR_SURFACEBUSY ((HRESULT)0x887601AEu)
#define DDERR_SURFACEISOBSCURED ((HRESULT)0x887601B8u)
#define DDERR_SURFACELOST ((HRESULT)0x887601C2u)
#define DDERR_SURFACENOTATTACHED ((HRESULT)0x887601CCu)
#define DDERR_TOOBIGHEIGHT ((HRESULT)0x887601D6u)
#define DDERR_TOOBIGSIZE ((HRESULT)0x887601E0u)
#define DDERR_TOOBIGWIDTH ((HRESULT)0x887601EAu)
#define DDERR_UNSUPPORTEDFORMAT ((HRESULT)0x887601FEu)
#define DDERR_UNSUPPORTEDMASK ((HRESULT)0x88760208u)
#define DDERR_VERTICALBLANKINPROGRESS ((HRESULT)0x88760219u)
#define DDERR_WASSTILLDRAWING ((HRESULT)0x8876021Cu)
#define DDERR_INVALIDDIRECTDRAWGUID ((HRESULT)0x88760231u)
#define DDERR_DIRECTDRAWALREADYCREATED ((HRESULT)0x88760232u)
#define DDERR_NODIRECTDRAWHW ((HRESULT)0x88760233u)
#define DDERR_PRIMARYSURFACEALREADYEXISTS ((HRESULT)0x88760234u)
#define DDERR_NOEMULATION ((HRESULT)0x88760235u)
#define DDERR_REGIONTOOSMALL ((HRESULT)0x88760236u)
#define DDERR_CLIPPERISUSINGHWND ((HRESULT)0x88760237u)
#define DDERR_NOCLIPPERATTACHED ((HRESULT)0x88760238u)
#define DDERR_NOHWND ((HRESULT)0x88760239u)
#define DDERR_HWNDSUBCLASSED ((HRESULT)0x8876023Au)
#define DDERR_HWNDALREADYSET ((HRESULT)0x8876023Bu)
#define DDERR_NOPALETTEATTACHED ((HRESULT)0x8876023Cu)
#define DDERR_NOPALETTEHW ((HRESULT)0x8876023Du)
#define DDERR_BLTFASTCANTCLIP ((HRESULT)0x8876023Eu)
#define DDERR_NOBLTHW ((HRESULT)0x8876023Fu)
#define DDERR_NODDROPSHW ((HRESULT)0x88760240u)
#define DDERR_OVERLAYNOTVISIBLE ((HRESULT)0x88760241u)
#define DDERR_NOOVERLAYDEST ((HRESULT)0x88760242u)
#define DDERR_INVALIDPOSITION ((HRESULT)0x88760243u)
#define DDERR_NOTAOVERLAYSURFACE ((HRESULT)0x88760244u)
#define DDERR_EXCLUSIVEMODEALREADYSET ((HRESULT)0x88760245u)
#define DDERR_NOTFLIPPABLE ((HRESULT)0x88760246u)
#define DDERR_CANTDUPLICATE ((HRESULT)0x88760247u)
#define DDERR_NOTLOCKED ((HRESULT)0x88760248u)
#define DDERR_CANTCREATEDC ((HRESULT)0x88760249u)
#define DDERR_NODC ((HRESULT)0x8876024Au)
#define DDERR_WRONGMODE ((HRESULT)0x8876024Bu)
#define DDERR_IMPLICITLYCREATED ((HRESULT)0x8876024Cu)
#define DDERR_NOTPALETTIZED ((HRESULT)0x8876024Du)

// Blt's effects; the engine asks for none (null).
typedef struct _DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
} DDBLTFX, *LPDDBLTFX;

typedef HRESULT(WINAPI* LPDDENUMMODESCALLBACK)(LPDDSURFACEDESC mode, LPVOID context);

// ---- Interfaces ---------------------------------------------------------------------------
struct IDirectDraw : IUnknown {
    virtual HRESULT CreateSurface(LPDDSURFACEDESC description, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) = 0;
    virtual HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC match, LPVOID context, LPDDENUMMODESCALLBACK callback) = 0;
    virtual HRESULT GetDisplayMode(LPDDSURFACEDESC description) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;

protected:
    ~IDirectDraw() = default;
};

struct IDirectDrawSurface : IUnknown {
    virtual HRESULT Blt(LPRECT destination, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags, LPDDBLTFX fx) = 0;
    virtual HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags) = 0;
    virtual HRESULT Flip(LPDIRECTDRAWSURFACE target, DWORD flags) = 0;
    virtual HRESULT GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* attached) = 0;
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC description) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC description, DWORD flags, HANDLE event) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT Unlock(LPVOID surfaceData) = 0;

protected:
    ~IDirectDrawSurface() = default;
};

// ---- Calls --------------------------------------------------------------------------------
HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer);

#endif
