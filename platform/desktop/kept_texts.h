// kept_texts.h: the strings drawn on each surface's DC, kept so that an unattended run can
// print the texts of its last frame: when a surface's picture is presented (a Flip, or a copy
// to the screen) its strings become the last frame's (TextsOfLastPresentedFrame) and the surface
// starts a new list. A string whose pixels were drawn over before that is no longer kept.
#ifndef ZELVO_PLATFORM_DESKTOP_KEPT_TEXTS_H
#define ZELVO_PLATFORM_DESKTOP_KEPT_TEXTS_H

#include <windows.h>

#include <platform/desktop/text_raster.h>

#include <cstddef>
#include <string>
#include <vector>

namespace zelvo::platform {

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

// TextOutA and TextOutW: a string painted at (x, y) on the DC's surface (text: as remembered,
// the bytes given or UTF-8; codes: what was painted, in that face and cell).
void KeepText(HDC dc, const TextTarget& target, int x, int y, std::string text, const std::u32string& codes,
              COLORREF colour, const FontChoice& choice);

} // namespace zelvo::platform

#endif
