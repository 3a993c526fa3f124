// The image blitters: a prepared Image put into the locked back buffer at (x, y), cut to the
// clip rectangle. One slot per load purpose; each accepts only images of its own purpose.
//
// Every slot shares one frame (purpose check, missing arrays, clipping) and then hands the
// visible rows to its body: a plain one that is the reference, and SSE2 and AVX2 ones that
// give exactly the same pixels (blit_rules.h, blit.h).
#include <algorithm>
#include <cstring>
#include <vector>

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

// Where a w x h block placed at (x, y) meets the clip rectangle, on the back buffer: the first
// destination pixel, how many of the block's columns and rows lie before the visible part, and
// its size. Inline: the slots call it for every image they draw.
inline bool ClipBlock(const RerEV& view, int32_t x, int32_t y, int32_t w, int32_t h, int32_t* start, int32_t* skipX,
                      int32_t* skipY, int32_t* visibleWidth, int32_t* visibleHeight)
{
    // The clip rectangle counts only where it lies on the back buffer: a game may set it wider
    // than the view (or anywhere at all), and the blitters must still never leave the buffer.
    // The visible part is [left, right) x [top, bottom) on the view; a position and a size are
    // added in 64 bits only to be compared, so that a position near the ends of the 32-bit range
    // cannot wrap round into the view. In 32 bits otherwise and in few registers: the masked
    // slot works this out for every sprite (see there).
    if (w <= 0 || h <= 0) return false;
    const int32_t clipRight = std::min<int32_t>(view.clipRight, view.viewWidth - 1) + 1;
    const int32_t left = std::max<int32_t>(x, std::max<int32_t>(view.clipLeft, 0));
    const int32_t right = static_cast<int64_t>(x) + w > clipRight ? clipRight : x + w;
    if (left >= right) return false;
    const int32_t clipBottom = std::min<int32_t>(view.clipBottom, view.viewHeight - 1) + 1;
    const int32_t top = std::max<int32_t>(y, std::max<int32_t>(view.clipTop, 0));
    const int32_t bottom = static_cast<int64_t>(y) + h > clipBottom ? clipBottom : y + h;
    if (top >= bottom) return false;
    *start = top * view.viewWidth + left;
    *skipX = left - x;
    *skipY = top - y;
    *visibleWidth = right - left;
    *visibleHeight = bottom - top;
    return true;
}

// ClipImage's work: the whole image as the block, the skipped pixels counted in its rows.
inline bool Clip(const RerEV& view, int32_t x, int32_t y, const Image* image, int32_t* start, int32_t* skip,
                 int32_t* visibleWidth, int32_t* visibleHeight)
{
    int32_t skipX, skipY;
    if (!ClipBlock(view, x, y, image->width, image->height, start, &skipX, &skipY, visibleWidth, visibleHeight))
        return false;
    *skip = static_cast<int32_t>(static_cast<int64_t>(skipY) * image->width + skipX);
    return true;
}

// The first steps every image slot takes: an image of another purpose is refused (false, with
// the report), and one with a missing array, or no locked buffer to draw into, draws nothing.
inline bool OfPurpose(Image* image, int32_t purpose)
{
    if (image && image->GetPurpose() == purpose) return true;
    Zelvo.RaiseError(IMAGEUSE_FAILED);
    return false;
}

inline bool Drawable(Image* image, bool needsAlpha)
{
    // A colour array of one byte per pixel (a depth-4 or depth-8 image given a purpose by
    // hand) is too small to be read as 16-bit pixels: it counts as missing.
    if (!image->pixels || image->BytesPerPixel(image->format) < 2) return false;
    if (needsAlpha && !image->alpha) return false;
    return Zelvo.backBits != nullptr;
}

// The frame every image slot shares: refuse an image of another purpose, draw nothing for a
// missing array, clip; true with the visible rows when there is something to draw.
bool Visible(int32_t x, int32_t y, Image* image, int32_t purpose, bool needsAlpha, int32_t* result, Rows* rows)
{
    *result = OfPurpose(image, purpose) ? 1 : 0;
    if (!*result || !Drawable(image, needsAlpha)) return false;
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

// The visible rows of a purpose through its body, whatever the source's direction and stride.
void DrawRows(int32_t purpose, const Rows& rows)
{
    switch (purpose) {
    case DRAW_SOLID: return ForEachRow<SolidRow>(rows, Format());
    case DRAW_MASKED:
        zelvo::draw::ActiveBodySet().masked(rows.d, rows.s, rows.dStride, rows.sStride, rows.w, rows.h);
        return;
    case DRAW_ALPHA: return zelvo::draw::ActiveBodySet().alpha(rows, CurrentFormat());
    default: return zelvo::draw::ActiveBodySet().additive(rows, CurrentFormat());
    }
}

// v * opacity / 255, rounded.
inline uint32_t Faded(uint32_t v, uint32_t opacity)
{
    return (v * opacity + 127) / 255;
}

// A prepared colour with each of its channels faded.
inline uint16_t FadedColour(uint16_t p, uint32_t opacity)
{
    const uint32_t r = Faded((p & redMask) >> redShift, opacity);
    const uint32_t g = Faded((p & greenMask) >> greenShift, opacity);
    const uint32_t b = Faded((p & blueMask) >> blueShift, opacity);
    return static_cast<uint16_t>((r << redShift) | (g << greenShift) | (b << blueShift));
}

// Rows whose source pixels must first be turned round (step -1: each row read right to left)
// or faded: each row is made in a staging row as the plain body would see it and handed to the
// body on its own, so the result is the body's own for the pixels so made. A faded alpha pixel
// has its premultiplied colour and its alpha scaled; a faded additive pixel only its colour.
void DrawStaged(int32_t purpose, const Rows& rows, int32_t step, int32_t opacity)
{
    // The engine draws from one thread (the web build has no thread-local storage).
    static std::vector<uint16_t> colours;
    static std::vector<uint8_t> alphas;
    const size_t w = static_cast<size_t>(rows.w);
    if (colours.size() < w) colours.resize(w);
    if (rows.a && alphas.size() < w) alphas.resize(w);
    const uint32_t o = static_cast<uint32_t>(opacity);
    const bool fade = o != 255 && purpose >= DRAW_ALPHA;
    for (int32_t y = 0; y < rows.h; ++y) {
        const uint16_t* s = rows.s + y * rows.sStride;
        const uint8_t* a = rows.a ? rows.a + y * rows.sStride : nullptr;
        for (size_t i = 0; i < w; ++i) {
            const ptrdiff_t at = static_cast<ptrdiff_t>(i) * step;
            colours[i] = fade ? FadedColour(s[at], o) : s[at];
            if (!a) continue;
            alphas[i] = a[at];
            if (fade && purpose == DRAW_ALPHA) alphas[i] = static_cast<uint8_t>(255 - Faded(255u - a[at], o));
        }
        Rows row = rows;
        row.d = rows.d + y * rows.dStride;
        row.s = colours.data();
        row.a = a ? alphas.data() : nullptr;
        row.h = 1;
        DrawRows(purpose, row);
    }
}

} // namespace

int32_t slot::DrawSolid(int32_t x, int32_t y, Image* image)
{
    int32_t result;
    Rows rows;
    if (Visible(x, y, image, DRAW_SOLID, false, &result, &rows)) ForEachRow<SolidRow>(rows, Format());
    return result;
}

// The masked slot takes the shared frame's steps itself and ends by jumping to the body with the
// rows in registers: each read from memory on the way waits when it looks like one of the
// previous sprite's masked stores still in flight (see MaskedRowsAvx512). The circles
// benchmark's 10,000 sprites a frame took 220 us a frame through the shared frame, 176 us this
// way.
int32_t slot::DrawMasked(int32_t x, int32_t y, Image* image)
{
    if (!OfPurpose(image, DRAW_MASKED)) return 0;
    if (!Drawable(image, false)) return 1;
    int32_t start, skipX, skipY, w, h;
    if (!ClipBlock(Zelvo, x, y, image->width, image->height, &start, &skipX, &skipY, &w, &h)) return 1;
    const ptrdiff_t sStride = image->width;
    return zelvo::draw::ActiveBodySet().masked(reinterpret_cast<uint16_t*>(Zelvo.backBits) + start,
                                               image->Pixels16() + skipY * sStride + skipX, Zelvo.viewWidth,
                                               sStride, w, h);
}

int32_t slot::DrawAlpha(int32_t x, int32_t y, Image* image)
{
    int32_t result;
    Rows rows;
    if (!Visible(x, y, image, DRAW_ALPHA, true, &result, &rows)) return result;
    if (Zelvo.drawOpacity == 255) zelvo::draw::ActiveBodySet().alpha(rows, CurrentFormat());
    else DrawStaged(DRAW_ALPHA, rows, 1, Zelvo.drawOpacity);
    return result;
}

int32_t slot::DrawAdditive(int32_t x, int32_t y, Image* image)
{
    int32_t result;
    Rows rows;
    if (!Visible(x, y, image, DRAW_ADDITIVE, true, &result, &rows)) return result;
    if (Zelvo.drawOpacity == 255) zelvo::draw::ActiveBodySet().additive(rows, CurrentFormat());
    else DrawStaged(DRAW_ADDITIVE, rows, 1, Zelvo.drawOpacity);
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

int32_t RerEV::SetDrawOpacity(int32_t opacity)
{
    if (opacity < 0 || opacity > 255) return 0;
    drawOpacity = opacity;
    return 1;
}

int32_t RerEV::DrawRegion(int32_t x, int32_t y, Image* image, int32_t sx, int32_t sy, int32_t w, int32_t h,
                          int32_t flags)
{
    if (!drawTable.drawSolid) return 0; // before the layout step: no buffer to draw into
    const int32_t purpose = image ? image->GetPurpose() : 0;
    if (purpose < DRAW_SOLID || purpose > DRAW_ADDITIVE) {
        RaiseError(IMAGEUSE_FAILED);
        return 0;
    }
    const bool needsAlpha = purpose >= DRAW_ALPHA;
    if (!image->pixels || image->BytesPerPixel(image->format) < 2 || (needsAlpha && !image->alpha)) return 1;
    if (!backBits || w < 1 || h < 1) return 1;
    // The rectangle is cut to the image as Image::Cut cuts it: what lies outside is left out and
    // the rest is drawn from (x, y) on.
    const int64_t left = std::max<int64_t>(sx, 0), top = std::max<int64_t>(sy, 0);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(sx) + w, image->width);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(sy) + h, image->height);
    if (right <= left || bottom <= top) return 1;
    const int32_t regionW = static_cast<int32_t>(right - left), regionH = static_cast<int32_t>(bottom - top);
    int32_t start, skipX, skipY, visibleW, visibleH;
    if (!ClipBlock(*this, x, y, regionW, regionH, &start, &skipX, &skipY, &visibleW, &visibleH)) return 1;

    // The visible part's first pixel, in the region as flipped, and how the source is walked.
    const bool flipX = flags & FLIP_X, flipY = flags & FLIP_Y;
    const int64_t column = left + (flipX ? regionW - 1 - skipX : skipX);
    const int64_t row = top + (flipY ? regionH - 1 - skipY : skipY);
    const size_t first = static_cast<size_t>(row * image->width + column);
    Rows rows;
    rows.d = reinterpret_cast<uint16_t*>(backBits) + start;
    rows.s = image->Pixels16() + first;
    rows.a = needsAlpha ? image->alpha + first : nullptr;
    rows.dStride = viewWidth;
    rows.sStride = flipY ? -static_cast<ptrdiff_t>(image->width) : image->width;
    rows.w = visibleW;
    rows.h = visibleH;
    const int32_t opacity = needsAlpha ? drawOpacity : 255;
    if (!flipX && opacity == 255) DrawRows(purpose, rows);
    else DrawStaged(purpose, rows, flipX ? -1 : 1, opacity);
    return 1;
}
