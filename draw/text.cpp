// Text: the colour for the strings DrawText writes through the back surface's device context.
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
