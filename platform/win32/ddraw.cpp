// DirectDraw on the virtual desktop: one adapter whose display memory is the desktop's screen.
//
// What it gives:
// - DirectDrawCreate: the default driver only (a driver GUID fails with
//   DDERR_INVALIDDIRECTDRAWGUID); any number of objects, each with its own cooperative level.
// - Surfaces are plain memory in the desktop's 16-bit format (5-6-5, or 5-5-5 on a 5-5-5
//   desktop); rows are width * 2 bytes apart plus the padding a test asks for. The primary
//   surface is the screen itself, so a copy to it changes what the windows on the screen show,
//   and the device shows it at once. A flip swaps the screen's memory with the back buffer's.
// - Every surface reports DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM unless it was asked for
//   DDSCAPS_SYSTEMMEMORY: the virtual adapter has display memory to spare. With
//   ZELVO_DISPLAY_MEMORY=0 it has none, as DirectDraw without a hardware driver (Wine's GDI
//   renderer among them): a surface asked for DDSCAPS_VIDEOMEMORY fails with
//   DDERR_NODIRECTDRAWHW and every other one is in DDSCAPS_SYSTEMMEMORY.
// - Lost surfaces: a mode change, LoseAllSurfaces (tests) or the end of their DirectDraw object
//   makes surfaces lost; Lock, BltFast, Flip and GetDC then answer DDERR_SURFACELOST until
//   Restore. A surface keeps its pixels through a loss.
// - Every call whose result the engine tests asks the fault plan first, under its platform
//   name ("IDirectDraw::SetCooperativeLevel", "IDirectDrawSurface::Lock" ...).
//
// - Blt copies a rectangle into another of any size, stretched or shrunk pixel by pixel (the
//   nearest source pixel); EnumDisplayModes lists the offered modes.
//
// What it leaves out: palettes, clippers, overlays, colour keys, Blt's effects,
// 3-D surfaces, more than one back buffer, locks of part of a surface, non-16-bit surfaces, and
// waiting: nothing is ever still drawing, so DDERR_WASSTILLDRAWING comes only from a fault plan.
#include <ddraw.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <platform/desktop/desktop.h>
#include <platform/testing/faults.h>
#include <platform/win32/gdi_text.h>
#include <platform/desktop/surfaces.h>

namespace zelvo::platform {

namespace {

constexpr HRESULT NO_AGGREGATION = static_cast<HRESULT>(0x80040110u); // CLASS_E_NOAGGREGATION
constexpr int LARGEST_SURFACE = 16384;

// Display modes the virtual adapter offers, all at 16 bits per pixel.
const int OFFERED_MODES[][2] = {
    {320, 200},   {320, 240},   {400, 300},   {512, 384},   {640, 400},   {640, 480},
    {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 768},  {1280, 800},
    {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},  {1440, 900},  {1600, 900},
    {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440},
};

class DirectDrawObject;

class Surface final : public IDirectDrawSurface {
public:
    enum class Kind { Primary, BackBuffer, OffScreen };

    Surface(DirectDrawObject* owner, Kind kind, DWORD caps, int width, int height);
    ~Surface();

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT Blt(LPRECT destination, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags, LPDDBLTFX fx) override;
    HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags) override;
    HRESULT Flip(LPDIRECTDRAWSURFACE target, DWORD flags) override;
    HRESULT GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* attached) override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT GetPixelFormat(LPDDPIXELFORMAT format) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC description) override;
    HRESULT IsLost() override;
    HRESULT Lock(LPRECT rect, LPDDSURFACEDESC description, DWORD flags, HANDLE event) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT Restore() override;
    HRESULT Unlock(LPVOID surfaceData) override;

    // The primary's pixels are the screen's (Screen() has them up to date) while its mode lasts.
    uint8_t* Pixels()
    {
        if (kind_ != Kind::Primary) return bytes_.data();
        return screen_ == TheDesktop().screen ? Screen().bytes.data() : screen_->bytes.data();
    }
    int Pitch() const { return kind_ == Kind::Primary ? screen_->pitchBytes : pitch_; }
    bool Rgb555() const { return kind_ == Kind::Primary ? screen_->rgb555 : rgb555_; }
    void MakeLost() { lost_ = true; }
    void Orphan() { owner_ = nullptr; lost_ = true; }
    // The chain holds the back buffer; GetAttachedSurface hands out references to it.
    void AttachBackBuffer(Surface* back)
    {
        back_ = back;
        back->front_ = this;
        back->refs_ = 0;
    }
    const char* Label() const;
    bool OwnsDC(HDC dc) const { return dcOut_ && dc == &dc_; }
    SurfaceMemory Memory();
    void Changed(); // shows a change of the primary surface

    DirectDrawObject* owner_;

private:
    bool Busy() const { return locked_ || dcOut_; }
    void Describe(LPDDSURFACEDESC description);

    Kind kind_;
    DWORD caps_;
    int width_;
    int height_;
    int pitch_ = 0;
    bool rgb555_ = false;
    std::vector<uint8_t> bytes_;           // the surface's own memory (not the primary's)
    std::shared_ptr<ScreenMemory> screen_; // the primary's memory: the screen it was made on
    Surface* back_ = nullptr;              // primary of a flip chain: its back buffer
    Surface* front_ = nullptr;             // back buffer: its primary
    ULONG refs_ = 1;
    bool lost_ = false;
    bool locked_ = false;
    bool dcOut_ = false;
    HDC__ dc_ = {};
};

class DirectDrawObject final : public IDirectDraw {
public:
    ~DirectDrawObject();

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT CreateSurface(LPDDSURFACEDESC description, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) override;
    HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC match, LPVOID context, LPDDENUMMODESCALLBACK callback) override;
    HRESULT GetDisplayMode(LPDDSURFACEDESC description) override;
    HRESULT RestoreDisplayMode() override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;

    std::set<Surface*> surfaces; // made by this object and not yet released

private:
    bool Exclusive() const { return TheDesktop().exclusiveOwner == this; }
    void LeaveExclusive();

    ULONG refs_ = 1;
    DWORD level_ = 0; // 0 until SetCooperativeLevel
};

std::set<Surface*>& LiveSurfaces()
{
    static std::set<Surface*> live;
    return live;
}

void Event(const std::string& text)
{
    DirectXEvents().push_back(text);
}

void LoseEverySurface()
{
    for (Surface* surface : LiveSurfaces()) surface->MakeLost();
}

void FillPixelFormat(DDPIXELFORMAT* format, bool rgb555)
{
    memset(format, 0, sizeof *format);
    format->dwSize = sizeof *format;
    format->dwFlags = DDPF_RGB;
    format->dwRGBBitCount = 16;
    format->dwRBitMask = rgb555 ? 0x7C00 : 0xF800;
    format->dwGBitMask = rgb555 ? 0x03E0 : 0x07E0;
    format->dwBBitMask = 0x001F;
}

// ---- Surfaces ----------------------------------------------------------------------------

Surface::Surface(DirectDrawObject* owner, Kind kind, DWORD caps, int width, int height)
    : owner_(owner), kind_(kind), caps_(caps), width_(width), height_(height)
{
    Desktop& desktop = TheDesktop();
    if (kind == Kind::Primary) {
        Screen();
        screen_ = desktop.screen;
        width_ = screen_->width;
        height_ = screen_->height;
    } else if (kind == Kind::BackBuffer) {
        pitch_ = Screen().pitchBytes; // a flip swaps its memory with the screen's
        rgb555_ = desktop.mode.rgb555;
        bytes_.assign(static_cast<size_t>(pitch_) * height, 0);
    } else {
        pitch_ = width * 2 + desktop.pitchPadding;
        rgb555_ = desktop.mode.rgb555;
        bytes_.assign(static_cast<size_t>(pitch_) * height, 0);
    }
    LiveSurfaces().insert(this);
    if (owner_) owner_->surfaces.insert(this);
}

Surface::~Surface()
{
    LiveSurfaces().erase(this);
    if (owner_) owner_->surfaces.erase(this);
    if (TheDesktop().primarySurface == this) TheDesktop().primarySurface = nullptr;
    Event(std::string("destroyed ") + Label());
}

const char* Surface::Label() const
{
    switch (kind_) {
    case Kind::Primary: return "primary";
    case Kind::BackBuffer: return "back buffer";
    default: return "off-screen";
    }
}

SurfaceMemory Surface::Memory()
{
    SurfaceMemory memory;
    memory.pixels = Pixels();
    memory.width = width_;
    memory.height = height_;
    memory.pitchBytes = Pitch();
    memory.rgb555 = Rgb555();
    return memory;
}

void Surface::Changed()
{
    if (kind_ == Kind::Primary && screen_ == TheDesktop().screen) PresentWholeScreen();
}

// IDirectDrawSurface::Release: the back buffer of a flip chain lives as long as its primary;
// releasing the primary destroys both.
ULONG Surface::Release()
{
    CountCall(Operation::Surface_Release);
    const ULONG left = refs_ > 0 ? --refs_ : 0;
    Event(std::string("Release ") + Label() + " -> " + std::to_string(left));
    if (left > 0 || kind_ == Kind::BackBuffer) {
        if (left == 0 && kind_ == Kind::BackBuffer && !front_) delete this;
        return left;
    }
    if (back_) {
        back_->front_ = nullptr;
        delete back_;
    }
    delete this;
    return 0;
}

// IDirectDrawSurface::BltFast: copies the source rectangle (the whole source when null)
// unscaled to (x, y). No clipping: a destination that leaves this surface fails with
// DDERR_INVALIDRECT. Colour keys are not offered (DDERR_NOCOLORKEY).
HRESULT Surface::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE sourceInterface, LPRECT sourceRect, DWORD flags)
{
    if (HRESULT planned; Planned(Operation::Surface_BltFast, &planned)) return planned;
    Surface* source = static_cast<Surface*>(sourceInterface);
    if (!source) return DDERR_INVALIDPARAMS;
    if (lost_ || source->lost_) return DDERR_SURFACELOST;
    if (flags & (DDBLTFAST_SRCCOLORKEY | DDBLTFAST_DESTCOLORKEY)) return DDERR_NOCOLORKEY;
    if (Busy() || source->Busy()) return DDERR_SURFACEBUSY;
    RECT from = {0, 0, source->width_, source->height_};
    if (sourceRect) {
        from = *sourceRect;
        if (from.left < 0 || from.top < 0 || from.right > source->width_ || from.bottom > source->height_ ||
            from.left >= from.right || from.top >= from.bottom)
            return DDERR_INVALIDRECT;
    }
    const int64_t width = from.right - from.left;
    const int64_t height = from.bottom - from.top;
    if (static_cast<int64_t>(x) + width > width_ || static_cast<int64_t>(y) + height > height_)
        return DDERR_INVALIDRECT;
    const bool toScreen = kind_ == Kind::Primary && screen_ == TheDesktop().screen;
    const uint8_t* in = source->Pixels();
    const int inPitch = source->Pitch();
    in += from.top * inPitch + from.left * 2;
    if (toScreen) TextsPresented(&source->dc_);
    if (toScreen && source->kind_ != Kind::Primary) {
        Picture frame;
        frame.pixels = in;
        frame.width = static_cast<int>(width);
        frame.height = static_cast<int>(height);
        frame.pitchBytes = inPitch;
        frame.rgb555 = Rgb555();
        PresentFrame(static_cast<int>(x), static_cast<int>(y), frame);
        return DD_OK;
    }
    uint8_t* to = Pixels();
    const int toPitch = Pitch();
    for (int64_t row = 0; row < height; ++row)
        memmove(to + (y + row) * toPitch + x * 2, in + row * inPitch, static_cast<size_t>(width) * 2);
    if (!toScreen) ForgetTextsNoLongerShown(&dc_, Memory());
    if (toScreen)
        PresentScreen({static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width),
                       static_cast<LONG>(y + height)});
    return DD_OK;
}

// IDirectDrawSurface::Blt: the source rectangle (the whole source when null) into the
// destination rectangle (the whole surface when null), each destination pixel the source pixel
// nearest its centre; the same size is BltFast's copy. No clipping: a rectangle that leaves its
// surface, or an empty one, fails with DDERR_INVALIDRECT. Effects (fx, colour keys, fills) are
// not offered: DDERR_UNSUPPORTED.
HRESULT Surface::Blt(LPRECT destinationRect, LPDIRECTDRAWSURFACE sourceInterface, LPRECT sourceRect, DWORD flags, LPDDBLTFX fx)
{
    if (HRESULT planned; Planned(Operation::Surface_Blt, &planned)) return planned;
    Surface* source = static_cast<Surface*>(sourceInterface);
    if (!source) return DDERR_INVALIDPARAMS;
    if (fx || (flags & ~static_cast<DWORD>(DDBLT_WAIT))) return DDERR_UNSUPPORTED;
    if (lost_ || source->lost_) return DDERR_SURFACELOST;
    if (Busy() || source->Busy()) return DDERR_SURFACEBUSY;
    RECT from = {0, 0, source->width_, source->height_};
    RECT to = {0, 0, width_, height_};
    if (sourceRect) from = *sourceRect;
    if (destinationRect) to = *destinationRect;
    auto inside = [](const RECT& r, int width, int height) {
        return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right && r.top < r.bottom;
    };
    if (!inside(from, source->width_, source->height_) || !inside(to, width_, height_)) return DDERR_INVALIDRECT;
    const int fromW = from.right - from.left, fromH = from.bottom - from.top;
    const int toW = to.right - to.left, toH = to.bottom - to.top;
    if (fromW == toW && fromH == toH) return BltFast(static_cast<DWORD>(to.left), static_cast<DWORD>(to.top), source, &from, DDBLTFAST_WAIT);
    // Stretched into a picture of the destination's size, then copied as BltFast copies.
    std::vector<uint16_t> stretched(static_cast<size_t>(toW) * toH);
    const uint8_t* in = source->Pixels();
    const int inPitch = source->Pitch();
    for (int y = 0; y < toH; ++y) {
        const int sy = from.top + static_cast<int>((static_cast<int64_t>(y) * 2 + 1) * fromH / (2 * static_cast<int64_t>(toH)));
        const auto* row = reinterpret_cast<const uint16_t*>(in + static_cast<size_t>(sy) * inPitch);
        for (int x = 0; x < toW; ++x) {
            const int sx = from.left + static_cast<int>((static_cast<int64_t>(x) * 2 + 1) * fromW / (2 * static_cast<int64_t>(toW)));
            stretched[static_cast<size_t>(y) * toW + x] = row[sx];
        }
    }
    const bool toScreen = kind_ == Kind::Primary && screen_ == TheDesktop().screen;
    if (toScreen) TextsPresented(&source->dc_);
    Picture frame;
    frame.pixels = reinterpret_cast<const uint8_t*>(stretched.data());
    frame.width = toW;
    frame.height = toH;
    frame.pitchBytes = toW * 2;
    frame.rgb555 = Rgb555();
    if (toScreen && source->kind_ != Kind::Primary) {
        PresentFrame(to.left, to.top, frame);
        return DD_OK;
    }
    uint8_t* out = Pixels();
    const int outPitch = Pitch();
    for (int y = 0; y < toH; ++y)
        memcpy(out + static_cast<size_t>(to.top + y) * outPitch + to.left * 2, stretched.data() + static_cast<size_t>(y) * toW,
               static_cast<size_t>(toW) * 2);
    if (!toScreen) ForgetTextsNoLongerShown(&dc_, Memory());
    if (toScreen) PresentScreen(to);
    return DD_OK;
}

// IDirectDrawSurface::Flip: on the primary of a flip chain only (DDERR_NOTFLIPPABLE
// otherwise); the back buffer's picture becomes the screen's and is shown full screen.
HRESULT Surface::Flip(LPDIRECTDRAWSURFACE target, DWORD)
{
    if (HRESULT planned; Planned(Operation::Surface_Flip, &planned)) return planned;
    if (kind_ != Kind::Primary || !back_) return DDERR_NOTFLIPPABLE;
    if (target && target != back_) return DDERR_INVALIDPARAMS;
    if (lost_ || back_->lost_) return DDERR_SURFACELOST;
    if (Busy() || back_->Busy()) return DDERR_SURFACEBUSY;
    if (screen_ != TheDesktop().screen) return DDERR_WRONGMODE;
    Screen().bytes.swap(back_->bytes_);
    TextsPresented(&back_->dc_);
    PresentWholeScreen();
    return DD_OK;
}

// The back buffer of a flip chain's primary (one more reference); DDERR_NOTFOUND otherwise.
HRESULT Surface::GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* attached)
{
    if (HRESULT planned; Planned(Operation::Surface_GetAttachedSurface, &planned)) return planned;
    if (!caps || !attached) return DDERR_INVALIDPARAMS;
    if (!back_ || !(caps->dwCaps & (DDSCAPS_BACKBUFFER | DDSCAPS_FLIP))) return DDERR_NOTFOUND;
    back_->AddRef();
    *attached = back_;
    return DD_OK;
}

// IDirectDrawSurface::GetDC: a DC whose text calls draw into this surface's memory
// (SurfaceFromDC); the surface counts as locked until ReleaseDC.
HRESULT Surface::GetDC(HDC* dc)
{
    if (HRESULT planned; Planned(Operation::Surface_GetDC, &planned)) return planned;
    if (!dc) return DDERR_INVALIDPARAMS;
    if (lost_) return DDERR_SURFACELOST;
    if (Busy()) return DDERR_SURFACEBUSY;
    dcOut_ = true;
    *dc = &dc_;
    return DD_OK;
}

// The 16-bit RGB masks of the surface's layout.
HRESULT Surface::GetPixelFormat(LPDDPIXELFORMAT format)
{
    if (!format) return DDERR_INVALIDPARAMS;
    FillPixelFormat(format, Rgb555());
    return DD_OK;
}

// IDirectDrawSurface::GetSurfaceDesc: size, pitch, pixel format and caps; lpSurface is null.
HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC description)
{
    if (HRESULT planned; Planned(Operation::Surface_GetSurfaceDesc, &planned)) return planned;
    if (!description || description->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    Describe(description);
    return DD_OK;
}

void Surface::Describe(LPDDSURFACEDESC description)
{
    memset(description, 0, sizeof *description);
    description->dwSize = sizeof *description;
    description->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    description->dwWidth = width_;
    description->dwHeight = height_;
    description->lPitch = Pitch();
    if (kind_ == Kind::Primary && back_) {
        description->dwFlags |= DDSD_BACKBUFFERCOUNT;
        description->dwBackBufferCount = 1;
    }
    FillPixelFormat(&description->ddpfPixelFormat, Rgb555());
    description->ddsCaps.dwCaps = caps_;
}

// DDERR_SURFACELOST until Restore, DD_OK otherwise.
HRESULT Surface::IsLost()
{
    if (HRESULT planned; Planned(Operation::Surface_IsLost, &planned)) return planned;
    return lost_ ? DDERR_SURFACELOST : DD_OK;
}

// IDirectDrawSurface::Lock: whole-surface locks only (the rectangle must be null). DDLOCK_WAIT
// is accepted; nothing is ever still drawing. The pointer stays valid until Unlock.
HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC description, DWORD, HANDLE event)
{
    if (HRESULT planned; Planned(Operation::Surface_Lock, &planned)) return planned;
    if (rect || event || !description || description->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    if (lost_) return DDERR_SURFACELOST;
    if (Busy()) return DDERR_SURFACEBUSY;
    Describe(description);
    description->dwFlags |= DDSD_LPSURFACE;
    description->lpSurface = Pixels();
    locked_ = true;
    return DD_OK;
}

// IDirectDrawSurface::ReleaseDC: the DC GetDC gave (DDERR_NODC otherwise); the surface is free
// again and a primary shows what was drawn.
HRESULT Surface::ReleaseDC(HDC dc)
{
    if (HRESULT planned; Planned(Operation::Surface_ReleaseDC, &planned)) return planned;
    if (!OwnsDC(dc)) return DDERR_NODC;
    dcOut_ = false;
    Changed();
    return DD_OK;
}

// IDirectDrawSurface::Restore: gives a lost surface its memory back (its pixels are kept). A
// primary made for another display mode cannot come back (DDERR_WRONGMODE); restoring a flip
// chain's primary restores its back buffer too.
HRESULT Surface::Restore()
{
    if (HRESULT planned; Planned(Operation::Surface_Restore, &planned)) return planned;
    if (!owner_) return DDERR_NODIRECTDRAWHW;
    if (kind_ == Kind::Primary && screen_ != TheDesktop().screen) return DDERR_WRONGMODE;
    if (front_ && front_->screen_ != TheDesktop().screen) return DDERR_WRONGMODE;
    lost_ = false;
    if (back_) back_->lost_ = false;
    return DD_OK;
}

// IDirectDrawSurface::Unlock: the first interface's form (the pointer Lock gave, or null). A
// primary surface shows its new picture. A planned failure does nothing, as any planned fault:
// the surface stays locked (and a failed ReleaseDC leaves its DC out) until a later call
// succeeds; the caller must try again, and an unlock of a surface not locked is DDERR_NOTLOCKED.
HRESULT Surface::Unlock(LPVOID)
{
    if (HRESULT planned; Planned(Operation::Surface_Unlock, &planned)) return planned;
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    ForgetTextsNoLongerShown(&dc_, Memory());
    Changed();
    return DD_OK;
}

// ---- The DirectDraw object ---------------------------------------------------------------

DirectDrawObject::~DirectDrawObject()
{
    for (Surface* surface : surfaces) surface->Orphan();
    Event("destroyed DirectDraw");
}

void DirectDrawObject::LeaveExclusive()
{
    Desktop& desktop = TheDesktop();
    if (desktop.exclusiveOwner != this) return;
    RestoreDisplayMode();
    desktop.exclusiveOwner = nullptr;
    desktop.exclusiveWindow = nullptr;
}

// IDirectDraw::Release: at 0 the object leaves the exclusive level (the desktop's own mode
// comes back) and its surfaces that are still held become lost for good.
ULONG DirectDrawObject::Release()
{
    CountCall(Operation::DirectDraw_Release);
    const ULONG left = refs_ > 0 ? --refs_ : 0;
    Event("Release DirectDraw -> " + std::to_string(left));
    if (left == 0) {
        LeaveExclusive();
        delete this;
    }
    return left;
}

// IDirectDraw::CreateSurface: a primary surface (the screen; one per process, a second one
// fails with DDERR_PRIMARYSURFACEALREADYEXISTS), a primary flip chain with exactly one back
// buffer (exclusive full-screen level only), or an off-screen plain surface of a given size.
HRESULT DirectDrawObject::CreateSurface(LPDDSURFACEDESC description, LPDIRECTDRAWSURFACE* surface, IUnknown* outer)
{
    if (HRESULT planned; Planned(Operation::DirectDraw_CreateSurface, &planned)) return planned;
    if (!description || !surface || description->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    if (outer) return NO_AGGREGATION;
    if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
    Desktop& desktop = TheDesktop();
    if (desktop.mode.depth != 16) return DDERR_INVALIDPIXELFORMAT;

    const DWORD flags = description->dwFlags;
    DWORD caps = (flags & DDSD_CAPS) ? description->ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
    const DWORD offered = DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX | DDSCAPS_FLIP | DDSCAPS_FRONTBUFFER |
                          DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY |
                          DDSCAPS_VIDEOMEMORY | DDSCAPS_VISIBLE | DDSCAPS_WRITEONLY | DDSCAPS_LOCALVIDMEM;
    if (caps & ~offered) return DDERR_INVALIDCAPS;
    if ((caps & DDSCAPS_SYSTEMMEMORY) && (caps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;
    if (!desktop.displayMemory && (caps & DDSCAPS_VIDEOMEMORY)) return DDERR_NODIRECTDRAWHW;
    const DWORD memory = ((caps & DDSCAPS_SYSTEMMEMORY) || !desktop.displayMemory)
                             ? DDSCAPS_SYSTEMMEMORY
                             : DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;

    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (flags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) return DDERR_INVALIDPARAMS;
        if (desktop.primarySurface) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        const bool chain = (caps & DDSCAPS_FLIP) != 0;
        if (chain) {
            if (!(caps & DDSCAPS_COMPLEX) || !(flags & DDSD_BACKBUFFERCOUNT)) return DDERR_INVALIDCAPS;
            if (description->dwBackBufferCount != 1) return DDERR_INVALIDPARAMS;
            if (!Exclusive()) return DDERR_NOEXCLUSIVEMODE;
        } else if (caps & DDSCAPS_COMPLEX) {
            return DDERR_INVALIDCAPS;
        }
        DWORD frontCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE | memory;
        if (chain) frontCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_FRONTBUFFER;
        Surface* primary = new Surface(this, Surface::Kind::Primary, frontCaps, 0, 0);
        if (chain) {
            const ScreenMemory& screen = Screen();
            Surface* back = new Surface(this, Surface::Kind::BackBuffer,
                                        DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | memory,
                                        screen.width, screen.height);
            primary->AttachBackBuffer(back);
        }
        desktop.primarySurface = primary;
        *surface = primary;
        return DD_OK;
    }

    if (caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE))
        return DDERR_INVALIDCAPS;
    if ((flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (description->dwWidth < 1 || description->dwHeight < 1 || description->dwWidth > LARGEST_SURFACE ||
        description->dwHeight > LARGEST_SURFACE)
        return DDERR_INVALIDPARAMS;
    if (flags & DDSD_PIXELFORMAT) {
        DDPIXELFORMAT ours;
        FillPixelFormat(&ours, desktop.mode.rgb555);
        const DDPIXELFORMAT& asked = description->ddpfPixelFormat;
        if (!(asked.dwFlags & DDPF_RGB) || asked.dwRGBBitCount != 16 || asked.dwRBitMask != ours.dwRBitMask ||
            asked.dwGBitMask != ours.dwGBitMask || asked.dwBBitMask != ours.dwBBitMask)
            return DDERR_INVALIDPIXELFORMAT;
    }
    *surface = new Surface(this, Surface::Kind::OffScreen, DDSCAPS_OFFSCREENPLAIN | memory,
                           static_cast<int>(description->dwWidth), static_cast<int>(description->dwHeight));
    return DD_OK;
}

// The current mode: size, pitch and the 16-bit pixel format.
HRESULT DirectDrawObject::GetDisplayMode(LPDDSURFACEDESC description)
{
    if (!description || description->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    const ScreenMemory& screen = Screen();
    memset(description, 0, sizeof *description);
    description->dwSize = sizeof *description;
    description->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    description->dwWidth = screen.width;
    description->dwHeight = screen.height;
    description->lPitch = screen.pitchBytes;
    FillPixelFormat(&description->ddpfPixelFormat, screen.rgb555);
    return DD_OK;
}

// IDirectDraw::EnumDisplayModes: each offered mode (16 bits per pixel, no refresh rates), or
// those matching the width, height and bit count `match` gives (DDSD_WIDTH, DDSD_HEIGHT,
// DDSD_PIXELFORMAT), until the callback answers DDENUMRET_CANCEL.
HRESULT DirectDrawObject::EnumDisplayModes(DWORD, LPDDSURFACEDESC match, LPVOID context, LPDDENUMMODESCALLBACK callback)
{
    if (!callback) return DDERR_INVALIDPARAMS;
    for (const auto& offered : OFFERED_MODES) {
        if (match && (match->dwFlags & DDSD_WIDTH) && match->dwWidth != static_cast<DWORD>(offered[0])) continue;
        if (match && (match->dwFlags & DDSD_HEIGHT) && match->dwHeight != static_cast<DWORD>(offered[1])) continue;
        if (match && (match->dwFlags & DDSD_PIXELFORMAT) && match->ddpfPixelFormat.dwRGBBitCount != 16) continue;
        DDSURFACEDESC mode;
        memset(&mode, 0, sizeof mode);
        mode.dwSize = sizeof mode;
        mode.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        mode.dwWidth = static_cast<DWORD>(offered[0]);
        mode.dwHeight = static_cast<DWORD>(offered[1]);
        mode.lPitch = offered[0] * 2;
        FillPixelFormat(&mode.ddpfPixelFormat, TheDesktop().mode.rgb555);
        if (callback(&mode, context) == DDENUMRET_CANCEL) break;
    }
    return DD_OK;
}

// Back to the desktop's own mode when SetDisplayMode changed it.
HRESULT DirectDrawObject::RestoreDisplayMode()
{
    Desktop& desktop = TheDesktop();
    if (!desktop.modeChangedByApp) return DD_OK;
    desktop.modeChangedByApp = false;
    ChangeScreenMode(desktop.desktopMode);
    LoseEverySurface();
    return DD_OK;
}

// IDirectDraw::SetCooperativeLevel: DDSCL_NORMAL (any window, or none), or
// DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN with a window, which only one object holds at a time.
// DDSCL_ALLOWREBOOT, DDSCL_NOWINDOWCHANGES and DDSCL_ALLOWMODEX are accepted and change nothing.
HRESULT DirectDrawObject::SetCooperativeLevel(HWND window, DWORD flags)
{
    if (HRESULT planned; Planned(Operation::DirectDraw_SetCooperativeLevel, &planned)) return planned;
    Desktop& desktop = TheDesktop();
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    const bool fullscreen = (flags & DDSCL_FULLSCREEN) != 0;
    const bool normal = (flags & DDSCL_NORMAL) != 0;
    if (exclusive != fullscreen || normal == exclusive) return DDERR_INVALIDPARAMS;
    if (window && !desktop.Find(window)) return DDERR_INVALIDPARAMS;
    if (exclusive) {
        if (!window) return DDERR_INVALIDPARAMS;
        if (desktop.exclusiveOwner && desktop.exclusiveOwner != this) return DDERR_EXCLUSIVEMODEALREADYSET;
        desktop.exclusiveOwner = this;
        desktop.exclusiveWindow = window;
    } else {
        LeaveExclusive();
    }
    level_ = flags;
    return DD_OK;
}

// IDirectDraw::SetDisplayMode: one of the offered sizes at 16 bits per pixel, at the exclusive
// level only; any other size or depth fails with DDERR_INVALIDMODE. Surfaces made before the
// change are lost.
HRESULT DirectDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel)
{
    if (HRESULT planned; Planned(Operation::DirectDraw_SetDisplayMode, &planned)) return planned;
    Desktop& desktop = TheDesktop();
    if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
    if (!Exclusive()) return DDERR_NOEXCLUSIVEMODE;
    bool offered = false;
    for (const auto& mode : OFFERED_MODES)
        if (static_cast<DWORD>(mode[0]) == width && static_cast<DWORD>(mode[1]) == height) offered = true;
    if (!offered || bitsPerPixel != 16) return DDERR_INVALIDMODE;
    if (!desktop.modeChangedByApp) {
        desktop.desktopMode = desktop.mode;
        desktop.modeChangedByApp = true;
    }
    ScreenMode mode = desktop.mode;
    mode.width = static_cast<int>(width);
    mode.height = static_cast<int>(height);
    mode.depth = 16;
    ChangeScreenMode(mode);
    LoseEverySurface();
    return DD_OK;
}

} // namespace

bool SurfaceFromDC(HDC dc, SurfaceMemory* memory)
{
    if (!dc) return false;
    for (Surface* surface : LiveSurfaces()) {
        if (surface->OwnsDC(dc)) {
            if (memory) *memory = surface->Memory();
            return true;
        }
    }
    return false;
}

void SurfaceDCChanged(HDC)
{
    // The change is shown when the DC is released, as on the platform.
}

void LoseAllSurfaces()
{
    LoseEverySurface();
}

std::vector<std::string>& DirectXEvents()
{
    // Never destroyed: objects are still released by exit handlers (the sound list's).
    static std::vector<std::string>* const events = new std::vector<std::string>;
    return *events;
}

} // namespace zelvo::platform

using namespace zelvo::platform;

// DirectDrawCreate: the default driver (a null GUID) only; no aggregation.
HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer)
{
    if (HRESULT planned; Planned(Operation::DirectDrawCreate, &planned)) return planned;
    if (!directDraw) return DDERR_INVALIDPARAMS;
    if (driver) return DDERR_INVALIDDIRECTDRAWGUID;
    if (outer) return NO_AGGREGATION;
    *directDraw = new DirectDrawObject();
    return DD_OK;
}
