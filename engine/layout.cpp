// The frame-buffer layout and the display's pixel format, derived once from the back surface's
// description: row stride, row table, buffer size, drawing slots, channel masks, shifts and
// widths. Everything the software drawing code needs to address a pixel or pack a colour.
#include "rerev.h"

int32_t redMask, greenMask, blueMask;
int32_t redShift, greenShift, blueShift;
int32_t redBits, greenBits, blueBits;

void RerEV::SetLayout(int32_t pitch, int32_t height, int32_t rMask, int32_t gMask, int32_t bMask)
{
    pitchBytes = pitch;
    // The row table has one entry more than the tallest view it serves; a taller surface is
    // refused at start-up, and the table is never written past its end.
    viewHeight = height < ROW_TABLE_SIZE ? height : ROW_TABLE_SIZE - 1;
    viewWidth = pitchBytes / 2;

    drawTable.drawPixel = slot::DrawPixel;
    drawTable.drawSolid = slot::DrawSolid;
    drawTable.drawMasked = slot::DrawMasked;
    drawTable.drawAlpha = slot::DrawAlpha;
    drawTable.drawAdditive = slot::DrawAdditive;

    redMask = rMask;
    greenMask = gMask;
    blueMask = bMask;
    redShift = MaskShift(redMask);
    greenShift = MaskShift(greenMask);
    blueShift = MaskShift(blueMask);
    redBits = MaskWidth(redMask);
    greenBits = MaskWidth(greenMask);
    blueBits = MaskWidth(blueMask);

    for (int32_t i = 0; i <= viewHeight; ++i) rowOffset[i] = i * pitchBytes;

    bufferBytes = viewWidth * viewHeight * 2;
}

// Zero bits below the mask's lowest set bit. A zero mask (no such channel) gives 0 rather than
// searching for a bit that is not there.
int32_t RerEV::MaskShift(int32_t mask)
{
    if (mask == 0) return 0;
    int32_t count = 0;
    while ((mask & 1) == 0) {
        ++count;
        mask >>= 1;
    }
    return count;
}

// Bit positions from the mask's lowest to its highest set bit; 0 for a zero mask.
int32_t RerEV::MaskWidth(int32_t mask)
{
    if (mask == 0) return 0;
    while ((mask & 1) == 0) mask >>= 1;
    int32_t count = 0;
    while (mask > 0) {
        ++count;
        mask >>= 1;
    }
    return count;
}
