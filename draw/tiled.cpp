// DrawTiled: covers the view with copies of one DRAW_SOLID image laid edge to edge. The offset
// is the point of the endless tiled plane that appears at the view's top-left corner; every tile
// goes through DrawSolid, so the clip rectangle trims the ones at the edges and an image of any
// other purpose is refused (and reported) tile by tile. Where the solid slot is the engine's own
// the same picture is drawn a row at a time (TileRows).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include <engine/rerev.h>

#include "image.h"

namespace {

// The picture the tiles give, drawn a row at a time: every visible pixel shows the point of the
// tiled plane under it. A row of the first h visible ones is the tile's row from the phase of
// its first pixel on, repeated (one copy of a tile's width, then copies of what is already
// there, each twice the last); each later row is the row h above it, the same tile row at the
// same phase, in one copy. The view's rows [top, bottom] and columns [left, right] are visible;
// (intoX, intoY) is the point of the tile at the view's (0, 0).
void TileRows(uint16_t* view, ptrdiff_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom,
              const uint16_t* tile, int32_t w, int32_t h, int64_t intoX, int64_t intoY)
{
    const int32_t width = right - left + 1;
    const int32_t column = static_cast<int32_t>((left + intoX) % w);
    const int32_t firstRow = static_cast<int32_t>((top + intoY) % h);
    for (int32_t y = top; y <= bottom; ++y) {
        uint16_t* d = view + y * stride + left;
        if (y - top >= h) {
            memcpy(d, d - h * stride, static_cast<size_t>(width) * 2);
            continue;
        }
        const uint16_t* s = tile + static_cast<ptrdiff_t>((firstRow + (y - top)) % h) * w;
        const int32_t head = std::min(w - column, width);
        memcpy(d, s + column, static_cast<size_t>(head) * 2);
        int32_t done = head;
        if (done < width) {
            const int32_t rest = std::min(column, width - done);
            memcpy(d + done, s, static_cast<size_t>(rest) * 2);
            done += rest;
        }
        // d[0, done) is now one period (w pixels) or the whole row.
        for (int32_t period = done; done < width; period = done) {
            const int32_t n = std::min(period, width - done);
            memcpy(d + done, d, static_cast<size_t>(n) * 2);
            done += n;
        }
    }
}

} // namespace

void RerEV::FloorDivMod(int32_t a, int32_t b, int32_t c, int32_t d, int32_t* qa, int32_t* qb, int32_t* ra,
                        int32_t* rb)
{
    // A negative value steps one tile further left (or up) than truncation: its remainder is then
    // the distance back from that tile's edge, 1 .. n for a divisor n.
    auto divide = [](int32_t v, int32_t n, int32_t* q, int32_t* r) {
        if (v >= 0) {
            *q = v / n;
            *r = v % n;
        } else {
            *q = v / n - 1;
            *r = v % n + n;
        }
    };
    divide(a, c, qa, ra);
    divide(b, d, qb, rb);
}

int32_t RerEV::DrawTiled(int32_t offsetX, int32_t offsetY, Image* image)
{
    // Without an image, or with an empty one, there is no tile size to lay out (and dividing by
    // it would end the process). One DrawSolid still tells the caller what it would tell for any
    // tile: a refused image is reported, an empty one of the right purpose draws nothing.
    if (!image || image->width < 1 || image->height < 1) {
        DrawSolid(0, 0, image);
        return 1;
    }
    const int32_t w = image->width;
    const int32_t h = image->height;

    // The same layout as FloorDivMod gives, worked in 64 bits: an offset near the ends of the
    // 32-bit range must neither overflow nor lay out a wrong number of tiles.
    auto divide = [](int64_t v, int64_t n, int64_t* q, int64_t* r) {
        *q = v / n - (v < 0 ? 1 : 0);
        *r = v % n + (v < 0 ? n : 0);
    };
    int64_t lastColumn, lastRow, firstColumn, firstRow, intoX, intoY, unused;
    divide(static_cast<int64_t>(offsetX) + viewWidth, w, &lastColumn, &unused);
    divide(static_cast<int64_t>(offsetY) + viewHeight, h, &lastRow, &unused);
    divide(offsetX, w, &firstColumn, &intoX);
    divide(offsetY, h, &firstRow, &intoY);

    // With the engine's own solid slot the tiles' picture is known, and drawn row by row: the
    // same pixels as the tiles one by one, with one long copy a row instead of one a tile (32 x
    // 32 tiles over 1920 x 1080: 60 copies of 64 bytes a row). A slot of the game's own, an image
    // the slot would refuse or draw nothing of, still gets its calls.
    if (this == &Zelvo && drawTable.drawSolid == slot::DrawSolid && image->GetPurpose() == DRAW_SOLID &&
        image->pixels && image->BytesPerPixel(image->format) >= 2 && backBits) {
        const int32_t left = std::max<int32_t>(clipLeft, 0), right = std::min<int32_t>(clipRight, viewWidth - 1);
        const int32_t top = std::max<int32_t>(clipTop, 0), bottom = std::min<int32_t>(clipBottom, viewHeight - 1);
        if (left <= right && top <= bottom)
            TileRows(reinterpret_cast<uint16_t*>(backBits), viewWidth, left, top, right, bottom, image->Pixels16(), w,
                     h, intoX, intoY);
        return 1;
    }

    const int64_t columns = lastColumn - firstColumn + 1;
    const int64_t rows = lastRow - firstRow + 1;
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t y = i * h - intoY;
        if (y > INT32_MAX) break; // the rest lie far below the view
        int64_t x = -intoX;
        for (int64_t c = 0; c < columns && x <= INT32_MAX; ++c) {
            DrawSolid(static_cast<int32_t>(x), static_cast<int32_t>(y), image);
            x += w;
        }
    }
    return 1;
}
