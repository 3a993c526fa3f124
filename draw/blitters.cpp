// The image blitters: a prepared Image put into the locked back buffer at (x, y), cut to the
// clip rectangle. One slot per load purpose; each accepts only images of its own purpose.
//
// Every slot shares one frame (purpose check, missing arrays, clipping) and then hands the
// visible rows to its body: a plain one that is the reference, and SSE2 and AVX2 ones that
// give exactly the same pixels (blit_rules.h, blit.h).
#include <algorithm>
#include <cstring>

#include <engine/rerev.h>

#include "blit_rules.h"
#include "image.h"

namespace {

bool OneRun(int32_t mask, int32_t shift, int32_t bits)
{
    if (mask <= 0 || bits <= 0 || shift < 0 || shift + bits > 16) return false;
    return mask == static_cast<int32_t>(((1u << bits) - 1) << shift);
}

Format CurrentFormat()
{
    Format f;
    f.red = static_cast<uint16_t>(redMask);
    f.green = static_cast<uint16_t>(greenMask);
    f.blue = static_cast<uint16_t>(blueMask);
    f.redUp = 16 - redShift - redBits;
    f.greenUp = 16 - greenShift - greenBits;
    f.blueUp = 16 - blueShift - blueBits;
    f.contiguous = OneRun(redMask, redShift, redBits) && OneRun(greenMask, greenShift, greenBits) &&
                   OneRun(blueMask, blueShift, blueBits);
    return f;
}

// ClipImage's work, inline here: the slots call it for every image they draw.
inline bool Clip(const RerEV& view, int32_t x, int32_t y, const Image* image, int32_t* start, int32_t* skip,
                 int32_t* visibleWidth, int32_t* visibleHeight)
{
    // The clip rectangle counts only where it lies on the back buffer: a game may set it wider
    // than the view (or anywhere at all), and the blitters must still never leave the buffer.
    const int32_t viewWidth = view.viewWidth;
    const int32_t clipLeft = std::max<int32_t>(view.clipLeft, 0), clipTop = std::max<int32_t>(view.clipTop, 0);
    const int32_t clipRight = std::min<int32_t>(view.clipRight, viewWidth - 1);
    const int32_t clipBottom = std::min<int32_t>(view.clipBottom, view.viewHeight - 1);
    if (clipLeft > clipRight || clipTop > clipBottom) return false;
    // Worked in 64 bits so that a position near the ends of the 32-bit range cannot wrap
    // round into the view.
    const int64_t w = image->width, h = image->height;
    if (w <= 0 || h <= 0) return false;
    const int64_t right = static_cast<int64_t>(x) + w - 1, bottom = static_cast<int64_t>(y) + h - 1;
    if (right < clipLeft || x > clipRight || bottom < clipTop || y > clipBottom) return false;
    int64_t first = static_cast<int64_t>(clipTop) * viewWidth + clipLeft;
    int64_t firstSource = 0, visibleW = w, visibleH = h;
    if (x < clipLeft) {
        visibleW -= clipLeft - static_cast<int64_t>(x);
        firstSource += clipLeft - static_cast<int64_t>(x);
    } else {
        first += static_cast<int64_t>(x) - clipLeft;
    }
    if (right > clipRight) visibleW -= right - clipRight;
    if (y < clipTop) {
        visibleH -= clipTop - static_cast<int64_t>(y);
        firstSource += (clipTop - static_cast<int64_t>(y)) * w;
    } else {
        first += (static_cast<int64_t>(y) - clipTop) * viewWidth;
    }
    if (bottom > clipBottom) visibleH -= bottom - clipBottom;
    *start = static_cast<int32_t>(first);
    *skip = static_cast<int32_t>(firstSource);
    *visibleWidth = static_cast<int32_t>(visibleW);
    *visibleHeight = static_cast<int32_t>(visibleH);
    return true;
}

// The frame every image slot shares: refuse an image of another purpose, draw nothing for a
// missing array, clip; true with the visible rows when there is something to draw.
bool Visible(int32_t x, int32_t y, Image* image, int32_t purpose, bool needsAlpha, int32_t* result, Rows* rows)
{
    if (!image || image->GetPurpose() != purpose) {
        Zelvo.RaiseError(IMAGEUSE_FAILED);
        *result = 0;
        return false;
    }
    *result = 1;
    // A colour array of one byte per pixel (a depth-4 or depth-8 image given a purpose by
    // hand) is too small to be read as 16-bit pixels: it counts as missing.
    if (!image->pixels || image->BytesPerPixel(image->format) < 2) return false;
    if (needsAlpha && !image->alpha) return false;
    if (!Zelvo.backBits) return false; // no locked buffer to draw into
    int32_t start, skip, visibleWidth, visibleHeight;
    if (!Clip(Zelvo, x, y, image, &start, &skip, &visibleWidth, &visibleHeight)) return false;
    rows->d = reinterpret_cast<uint16_t*>(Zelvo.backBits) + start;
    rows->s = image->Pixels16() + skip;
    rows->a = needsAlpha ? image->alpha + skip : nullptr;
    rows->dStride = Zelvo.viewWidth;
    rows->sStride = image->width;
    rows->w = visibleWidth;
    rows->h = visibleHeight;
    return true;
}

} // namespace

bool RerEV::ClipImage(int32_t x, int32_t y, Image* image, int32_t* start, int32_t* skip, int32_t* visibleWidth,
                      int32_t* visibleHeight)
{
    return Clip(*this, x, y, image, start, skip, visibleWidth, visibleHeight);
}

namespace {

// Each row one block copy. A copy never reads the back buffer, so its rows are not asked for
// ahead.
struct SolidRow {
    static constexpr bool READS_DESTINATION = false;
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t*, int32_t w, const Format&)
    {
        memcpy(d, s, static_cast<size_t>(w) * 2);
    }
};

} // namespace

int32_t slot::DrawSolid(int32_t x, int32_t y, Image* image)
{
    int32_t result;
    Rows rows;
    if (Visible(x, y, image, DRAW_SOLID, false, &result, &rows)) ForEachRow<SolidRow>(rows, Format());
    return result;
}

int32_t slot::DrawMasked(int32_t x, int32_t y, Image* image)
{
    int32_t result;
    Rows rows;
    if (Visible(x, y, image, DRAW_MASKED, false, &result, &rows)) zelvo::draw::ActiveBodySet().masked(rows, Format());
    return result;
}

int32_t slot::DrawAlpha(int32_t x, int32_t y, Image* image)
{
    int32_t result;
    Rows rows;
    if (Visible(x, y, image, DRAW_ALPHA, true, &result, &rows)) zelvo::draw::ActiveBodySet().alpha(rows, CurrentFormat());
    return result;
}

int32_t slot::DrawAdditive(int32_t x, int32_t y, Image* image)
{
    int32_t result;
    Rows rows;
    if (Visible(x, y, image, DRAW_ADDITIVE, true, &result, &rows)) zelvo::draw::ActiveBodySet().additive(rows, CurrentFormat());
    return result;
}

// The engine's operations call whatever the layout step installed; before that there is no
// buffer to draw into, and nothing is drawn.
int32_t RerEV::DrawSolid(int32_t x, int32_t y, Image* image)
{
    return drawTable.drawSolid ? drawTable.drawSolid(x, y, image) : 0;
}

int32_t RerEV::DrawMasked(int32_t x, int32_t y, Image* image)
{
    return drawTable.drawMasked ? drawTable.drawMasked(x, y, image) : 0;
}

int32_t RerEV::DrawAlpha(int32_t x, int32_t y, Image* image)
{
    return drawTable.drawAlpha ? drawTable.drawAlpha(x, y, image) : 0;
}

int32_t RerEV::DrawAdditive(int32_t x, int32_t y, Image* image)
{
    return drawTable.drawAdditive ? drawTable.drawAdditive(x, y, image) : 0;
}
