// gdi_text.h: text output on a surface's device context, and what the rest of the platform
// layer may know about it. The faces and their glyphs are the desktop's text rasteriser
// (desktop/text_raster.h); this is the GDI side: DCs, fonts as handles, and the strings kept
// for the last frame.
//
// TextOutA paints with the DC's font (SelectObject of a CreateFontA font sizes the same face
// to another cell height; GetTextExtentPoint32A measures what TextOutA paints), by default a bold sans (DejaVu Sans Bold, found through
// fontconfig) sized to the classic system-font cell of 16 pixels, rendered by FreeType in
// monochrome. Every glyph pixel takes exactly the DC's text colour packed to the surface's
// format; the background is never touched (GDI's TRANSPARENT mode; the engine asks for
// nothing else, and OPAQUE is drawn the same way); the surface's edges clip. A missing font is
// an installation fault: it is said once on standard error and no text is drawn.
//
// The renderer works on plain memory, so it can be used and tested without a surface:
//
//   TextTarget target{pixels, 800, 500, 1600, false};
//   PaintText(target, 10, 10, "Frame: 599", 10, RGB(255, 255, 255));
//
// Each DC also remembers the strings drawn on it, so that an unattended run can print the
// texts of its last frame: when a surface's picture is presented (a Flip, or a BltFast to the
// screen) its strings become the last frame's (TextsOfLastPresentedFrame) and the surface starts
// a new list. A string whose pixels were drawn over before that is no longer remembered.
#ifndef ZELVO_PLATFORM_GDI_TEXT_H
#define ZELVO_PLATFORM_GDI_TEXT_H

#include <windows.h>

#include <platform/desktop/text_raster.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelvo::platform {

// The stock SYSTEM_FONT (GetStockObject), every DC's font until SelectObject gives another.
HGDIOBJ SystemFontObject();

struct DrawnText {
    int x, y;
    std::string text;
    COLORREF colour;
};

// The strings drawn on a surface's DC since its picture was last presented, in drawing order.
const std::vector<DrawnText>& TextsDrawnOn(HDC dc);
void ForgetTextsDrawnOn(HDC dc);

// Called by the surfaces when their pixels may have changed (an unlock, a copy onto them): the
// strings of the DC whose pixels the picture no longer shows are forgotten, so what is kept
// for the last frame stays what its surface shows even when nothing is presented for long.
struct SurfaceMemory;
void ForgetTextsNoLongerShown(HDC dc, const SurfaceMemory& memory);

// How many strings are kept on all DCs (tests).
size_t KeptTextCount();

// Called by the surfaces when the picture of the surface whose DC this is (drawn or not) is
// presented: its strings become the last frame's.
void TextsPresented(HDC dc);
const std::vector<DrawnText>& TextsOfLastPresentedFrame();

} // namespace zelvo::platform

#endif
