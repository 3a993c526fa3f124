// DrawTiled: covers the view with copies of one DRAW_SOLID image laid edge to edge. The offset
// is the point of the endless tiled plane that appears at the view's top-left corner; every tile
// goes through DrawSolid, so the clip rectangle trims the ones at the edges and an image of any
// other purpose is refused (and reported) tile by tile.
#include <cstdint>

#include <engine/rerev.h>

#include "image.h"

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
