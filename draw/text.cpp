// Text: strings written through a device context of the back surface, with the platform's
// default font (or the font of SetTextSize's height, selected into the DC for the call), in
// the colour SetTextRGB gave, on a transparent background. Drawn while the back buffer is not
// locked (between ViewUnlock and ViewUpdate); the clip rectangle does not apply. TextWidth and
// TextHeight measure with the same font on the screen's DC, so they work at any time, locked
// or not.
#include <cstring>
#include <string>
#include <vector>

#include <engine/rerev.h>
#include <files/font_names.h>

namespace {

// UTF-8 as UTF-16 code units. Each ill-formed sequence (its longest start that could begin a
// well-formed one, or a byte that cannot) becomes one U+FFFD; the byte that broke a sequence is
// read again as the start of the next. Reading stops at the string's NUL, which breaks any
// sequence it interrupts.
std::vector<WCHAR> Utf16FromUtf8(const char* text)
{
    std::vector<WCHAR> units;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p++;
        if (c < 0x80) {
            units.push_back(static_cast<WCHAR>(c));
            continue;
        }
        int more = 0;
        unsigned char low = 0x80, high = 0xBF; // the second byte's range, narrower after some leads
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1, c &= 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF, c &= 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF, c &= 0x07;
        } else {
            units.push_back(0xFFFD);
            continue;
        }
        bool broken = false;
        for (int i = 0; i < more; ++i, low = 0x80, high = 0xBF) {
            if (*p < low || *p > high) {
                broken = true;
                break;
            }
            c = c << 6 | (*p++ & 0x3F);
        }
        if (broken) {
            units.push_back(0xFFFD);
        } else if (c >= 0x10000) {
            units.push_back(static_cast<WCHAR>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<WCHAR>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<WCHAR>(c));
        }
    }
    return units;
}

} // namespace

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
    if (textUtf8) {
        const std::vector<WCHAR> units = Utf16FromUtf8(text ? text : "");
        TextOutW(dc, x, y, units.data(), static_cast<int>(units.size()));
    } else {
        const size_t length = text ? strlen(text) : 0;
        TextOutA(dc, x, y, text ? text : "", static_cast<int>(length));
    }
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

// The extent of `length` bytes of text in the engine's font, measured on the screen's DC; of
// the UTF-8 text when `utf8`.
SIZE MeasureText(HFONT font, const char* text, int length, bool utf8 = false)
{
    SIZE size = {0, 0};
    HDC dc = GetDC(nullptr);
    if (!dc) return size;
    const HGDIOBJ previousFont = font ? SelectObject(dc, font) : nullptr;
    bool measured;
    if (utf8) {
        const std::vector<WCHAR> units = Utf16FromUtf8(text);
        measured = GetTextExtentPoint32W(dc, units.data(), static_cast<int>(units.size()), &size);
    } else {
        measured = GetTextExtentPoint32A(dc, text, length, &size);
    }
    if (!measured) size.cx = size.cy = 0;
    if (previousFont && previousFont != HGDI_ERROR) SelectObject(dc, previousFont);
    ReleaseDC(nullptr, dc);
    return size;
}

} // namespace

int32_t RerEV::TextWidth(const char* text)
{
    if (!text) return 0;
    return MeasureText(textFont, text, static_cast<int>(strlen(text)), textUtf8 != 0).cx;
}

int32_t RerEV::TextHeight()
{
    // Every string of a font is as high as its cell; one character asks for it.
    return MeasureText(textFont, "X", 1).cy;
}

namespace {

// The font text is drawn in: the default face (a bold sans) at `pixels`, or the stock font
// for 0; a chosen face at `pixels`, or at the default font's 16. Every pixel in the text colour.
// *made is false when the system would not make it.
HFONT MakeTextFont(int32_t pixels, const char* face, int32_t weight, int32_t italic, bool* made)
{
    *made = true;
    const bool chosen = face[0] != '\0';
    if (!chosen && pixels == 0) return nullptr;
    HFONT font = CreateFontA(pixels ? pixels : 16, 0, 0, 0, chosen ? weight : FW_BOLD, chosen ? italic : FALSE, FALSE,
                             FALSE, chosen ? DEFAULT_CHARSET : ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, chosen ? face : "DejaVu Sans");
    *made = font != nullptr;
    return font;
}

} // namespace

int32_t RerEV::SetTextSize(int32_t pixels)
{
    if (pixels < 0 || pixels > TEXT_SIZE_MAX) return 0;
    bool made;
    HFONT font = MakeTextFont(pixels, textFace, textWeight, textItalic, &made);
    if (!made) {
        debugLog.Write("RerEV::SetTextSize: Unable to create the font.\n", "");
        return 0;
    }
    if (textFont) DeleteObject(textFont);
    textFont = font;
    textSize = pixels;
    return 1;
}

int32_t RerEV::SetTextFont(const char* fileName)
{
    FontNames names;
    std::string reason;
    const bool useDefault = !fileName || !fileName[0];
    if (!useDefault) {
        if (!ReadFontNames(fileName, &names, &reason)) {
        } else if (names.family.size() >= sizeof textFace) {
            reason = "its family name is longer than the system takes";
        } else if (AddFontResourceExA(fileName, FR_PRIVATE, nullptr) == 0) {
            reason = "the system would not add it";
        }
        if (!reason.empty()) {
            debugLog.Write(("RerEV::SetTextFont: " + std::string(fileName) + ": " + reason + " - the face is kept.\n").c_str(), "");
            return 0;
        }
    }
    char face[sizeof textFace] = "";
    if (!useDefault) memcpy(face, names.family.c_str(), names.family.size() + 1);
    const int32_t weight = useDefault ? FW_BOLD : names.weight, italic = names.italic ? 1 : 0;
    bool made;
    HFONT font = MakeTextFont(textSize, face, weight, italic, &made);
    if (!made) {
        debugLog.Write(("RerEV::SetTextFont: " + std::string(useDefault ? "the default face" : fileName) +
                        ": the system would not make its face - the face is kept.\n").c_str(), "");
        return 0;
    }
    if (textFont) DeleteObject(textFont);
    textFont = font;
    memcpy(textFace, face, sizeof textFace);
    textWeight = weight;
    textItalic = italic;
    return 1;
}

void RerEV::SetTextUtf8(bool on)
{
    textUtf8 = on ? 1 : 0;
}
