// gdi_text.h: text output on a surface's device context. The faces and their glyphs are the
// desktop's text rasteriser (desktop/text_raster.h), the strings kept for the last frame its
// kept texts (desktop/kept_texts.h); this is the GDI side: DCs and their state, fonts as
// handles, TextOutA/W and the extents.
//
// TextOutA paints with the DC's font (SelectObject of a CreateFontA font: a face at a cell
// height; GetTextExtentPoint32A measures what TextOutA paints), by default a bold sans (DejaVu
// Sans Bold, found through fontconfig) sized to the classic system-font cell of 16 pixels,
// rendered by FreeType in monochrome. Every glyph pixel takes exactly the DC's text colour
// packed to the surface's format; the background is never touched (GDI's TRANSPARENT mode; the
// engine asks for nothing else, and OPAQUE is drawn the same way); the surface's edges clip. A
// missing font is an installation fault: it is said once on standard error and no text is drawn.
#ifndef ZELVO_PLATFORM_GDI_TEXT_H
#define ZELVO_PLATFORM_GDI_TEXT_H

#include <windows.h>

#include <platform/desktop/kept_texts.h>
#include <platform/desktop/text_raster.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelvo::platform {

// The stock SYSTEM_FONT (GetStockObject), every DC's font until SelectObject gives another.
HGDIOBJ SystemFontObject();

} // namespace zelvo::platform

#endif
