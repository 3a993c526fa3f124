// Text: strings written through a device context of the back surface, with the platform's
// default font (or the font of SetTextSize's height, selected into the DC for the call), in
// the colour SetTextRGB gave, on a transparent background. Drawn while the back buffer is not
// locked (between ViewUnlock and ViewUpdate); the clip rectangle does not apply. TextWidth and
// TextHeight measure with the same font on the screen's DC, so they work at any time, locked
// or not.
#include <cstring>

#include <engine/rerev.h>

void RerEV::SetTextRGB(int32_t red, int32_t green, int32_t blue)
{
    textRed = red;
    textGreen = green;
    textBlue = blue;
    // Only the low byte of each intensity reaches the GDI colour 0x00BBGGRR.
    textColor = (static_cast<uint32_t>(red) & 0xFF) | ((static_cast<uint32_t>(green) & 0xFF) << 8) |
                ((static_cast<uint32_t>(blue) & 0xFF) << 16);
}

int32_t RerEV::DrawText(int32_t x, int32_t y, const char* text)
{
    // Before the display exists there is no surface to ask, which is the same as being refused.
    HDC dc = nullptr;
    SettleBackSurface();
    if (!backSurface || backSurface->GetDC(&dc) < 0) {
        debugLog.Write("RerEV::DrawText: Unable to get device context handle.\n", "");
        return 0;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColor);
    const HGDIOBJ previousFont = textFont ? SelectObject(dc, textFont) : nullptr;
    const size_t length = text ? strlen(text) : 0;
    TextOutA(dc, x, y, text ? text : "", static_cast<int>(length));
    if (previousFont && previousFont != HGDI_ERROR) SelectObject(dc, previousFont);
    const HRESULT released = backSurface->ReleaseDC(dc);
    if (released != DD_OK) {
        // The text is drawn; the DC is released again before the next lock or text.
        LogFailedCall("RerEV::DrawText: Unable to release the device context.", "IDirectDrawSurface::ReleaseDC", released);
        pendingDC = dc;
    }
    return 1;
}

namespace {

// The extent of `length` bytes of text in the engine's font, measured on the screen's DC.
SIZE MeasureText(HFONT font, const char* text, int length)
{
    SIZE size = {0, 0};
    HDC dc = GetDC(nullptr);
    if (!dc) return size;
    const HGDIOBJ previousFont = font ? SelectObject(dc, font) : nullptr;
    if (!GetTextExtentPoint32A(dc, text, length, &size)) size.cx = size.cy = 0;
    if (previousFont && previousFont != HGDI_ERROR) SelectObject(dc, previousFont);
    ReleaseDC(nullptr, dc);
    return size;
}

} // namespace

int32_t RerEV::TextWidth(const char* text)
{
    if (!text) return 0;
    return MeasureText(textFont, text, static_cast<int>(strlen(text))).cx;
}

int32_t RerEV::TextHeight()
{
    // Every string of a font is as high as its cell; one character asks for it.
    return MeasureText(textFont, "X", 1).cy;
}

int32_t RerEV::SetTextSize(int32_t pixels)
{
    if (pixels < 0 || pixels > TEXT_SIZE_MAX) return 0;
    HFONT font = nullptr;
    if (pixels > 0) {
        // The default font's kind: a bold sans, every pixel in the text colour.
        font = CreateFontA(pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, "DejaVu Sans");
        if (!font) {
            debugLog.Write("RerEV::SetTextSize: Unable to create the font.\n", "");
            return 0;
        }
    }
    if (textFont) DeleteObject(textFont);
    textFont = font;
    textSize = pixels;
    return 1;
}
