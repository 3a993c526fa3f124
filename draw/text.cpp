// Text: strings written through a device context of the back surface, with the platform's
// default font, in the colour SetTextRGB gave, on a transparent background. Drawn while the
// back buffer is not locked (between ViewUnlock and ViewUpdate); the clip rectangle does not
// apply.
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
    if (!backSurface || backSurface->GetDC(&dc) < 0) {
        debugLog.Write("RerEV::DrawText: Unable to get device context handle.\n", "");
        return 0;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColor);
    const size_t length = text ? strlen(text) : 0;
    TextOutA(dc, x, y, text ? text : "", static_cast<int>(length));
    backSurface->ReleaseDC(dc);
    return 1;
}
