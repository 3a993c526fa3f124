// The engine's direct operations on the locked back buffer: clip rectangle, clear, rectangle
// fill, pixel plot, view queries and the saturating-sum table.
//
// FillRect and DrawPixel pack with a fixed 5-5-5 layout whatever the display's format. Neither
// honours the clip rectangle, but both keep to the back buffer: they draw the part of their
// arguments that lies in the view's rows of viewWidth pixels, and nothing of the rest.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <engine/rerev.h>

#include "blit_rules.h"

void RerEV::SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    clipLeft = left;
    clipTop = top;
    clipRight = right;
    clipBottom = bottom;
}

void RerEV::ClearView()
{
    if (!backBits || viewHeight <= 0 || pitchBytes <= 0) return;
    const size_t rowStep = static_cast<size_t>(viewWidth) * 2;
    const size_t rowBytes = static_cast<size_t>(pitchBytes);
    if (rowStep == rowBytes) {
        // Rows that follow each other without a gap are one block.
        memset(backBits, 0, rowBytes * static_cast<size_t>(viewHeight));
        return;
    }
    uint8_t* row = backBits;
    for (int32_t y = 0; y < viewHeight; ++y, row += rowStep) memset(row, 0, rowBytes);
}

void RerEV::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b)
{
    const uint16_t value = static_cast<uint16_t>((static_cast<uint32_t>(r >> 3) << 10) +
                                                 (static_cast<uint32_t>(g >> 3) << 5) +
                                                 static_cast<uint32_t>(b >> 3));
    if (!backBits) return;
    // A paddle sliding off the screen is drawn up to the edge: cut the rectangle to the view.
    const int32_t left = std::max<int32_t>(x1, 0), top = std::max<int32_t>(y1, 0);
    const int32_t right = std::min<int32_t>(x2, viewWidth - 1), bottom = std::min<int32_t>(y2, viewHeight - 1);
    if (left > right || top > bottom) return;
    const int32_t width = right - left + 1;
    uint8_t* row = backBits + static_cast<ptrdiff_t>(top) * pitchBytes + static_cast<ptrdiff_t>(left) * 2;
    if (pitchBytes % 2 != 0) {
        // Rows an odd number of bytes apart cannot be walked as 16-bit pixels.
        for (int32_t y = top; y <= bottom; ++y, row += pitchBytes) {
            uint16_t* p = reinterpret_cast<uint16_t*>(row);
            for (int32_t x = 0; x < width; ++x) p[x] = value;
        }
        return;
    }
    // The blitters' bodies store whole vectors of the value (blit.h chooses them).
    zelvo::draw::ActiveBodySet().fill(reinterpret_cast<uint16_t*>(row), pitchBytes / 2, width, bottom - top + 1, value);
}

int32_t RerEV::DrawPixel(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b)
{
    // Before the layout step installs the slots there is no buffer to plot into.
    if (!drawTable.drawPixel) return 0;
    return drawTable.drawPixel(x, y, r, g, b);
}

int32_t slot::DrawPixel(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b)
{
    const uint32_t value = (static_cast<uint32_t>(r) << 10) + (static_cast<uint32_t>(g) << 5) + static_cast<uint32_t>(b);
    // A point outside the view (or past the row table) is not drawn; the plot still counts as done.
    const int32_t rows = std::min<int32_t>(Zelvo.viewHeight, ROW_TABLE_SIZE - 1);
    if (!Zelvo.backBits || x < 0 || x >= Zelvo.viewWidth || y < 0 || y >= rows) return 1;
    uint8_t* at = Zelvo.backBits + Zelvo.rowOffset[y] + static_cast<ptrdiff_t>(x) * 2;
    *reinterpret_cast<uint16_t*>(at) = static_cast<uint16_t>(value);
    return 1;
}

int32_t RerEV::GetViewWidth()
{
    return viewWidth;
}

int32_t RerEV::GetViewHeight()
{
    return viewHeight;
}

int32_t RerEV::GetPitch()
{
    return pitchBytes;
}

uint8_t* RerEV::GetBackBuffer()
{
    return backBits;
}

HWND RerEV::GetWindowHandle()
{
    return window;
}

void RerEV::BuildAlphaTable()
{
    // A second call refills the table it already has instead of dropping it.
    if (!alphaTable) alphaTable = static_cast<uint16_t*>(malloc(32 * 32 * sizeof(uint16_t)));
    if (!alphaTable) return;
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) alphaTable[i * 32 + j] = static_cast<uint16_t>(i + j < 32 ? i + j : 31);
}
