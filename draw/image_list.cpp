// DrawImages: a list of images drawn in order, on a large view a band of rows at a time.
//
// A back buffer of 1920 x 1080 is 4 MB, more than a core's second-level cache: sprites drawn in
// the game's order land all over it, and each of their rows is fetched from further out. Drawn a
// band of rows at a time, every entry that reaches the band in the list's order, the band's rows
// stay in the cache while its sprites are drawn. Each pixel still gets the entries that cover it
// in the list's order, each entry's rows are drawn once (in the bands they fall in), so the
// pixels are those of the plain loop (bench/README.md has the times).
#include <algorithm>
#include <new>
#include <vector>

#include <engine/rerev.h>

#include "blit_rules.h"
#include "image.h"

namespace {

// A band is a power of two rows of at most half of a 1 MiB second-level cache: 128 rows of a
// 1920-pixel view, 256 of an 800-pixel one (two bands). Visible rows of no more than that are
// drawn as one band.
constexpr int64_t BAND_BYTES = 512 * 1024;
// Entries sorted into bands at a time: each band's list has room for all of them, and a longer
// list is drawn a chunk after the other (1.2 MB of lists for the 9 bands of a 1080-row view).
constexpr int32_t CHUNK = 16384;

ImageSlot SlotOf(const DrawTable& table, int32_t purpose)
{
    switch (purpose) {
    case DRAW_SOLID: return table.drawSolid;
    case DRAW_MASKED: return table.drawMasked;
    case DRAW_ALPHA: return table.drawAlpha;
    case DRAW_ADDITIVE: return table.drawAdditive;
    }
    return nullptr;
}

bool ValidPurpose(Image* image, int32_t* purpose)
{
    *purpose = image ? image->GetPurpose() : 0;
    return *purpose >= DRAW_SOLID && *purpose <= DRAW_ADDITIVE;
}

// Only the engine's own slots are known to keep to the clip rectangle and to draw an entry's
// rows independently of each other; a game's own slot is called once per entry, in order.
bool EnginesOwnSlots(const DrawTable& table)
{
    return table.drawSolid == slot::DrawSolid && table.drawMasked == slot::DrawMasked &&
           table.drawAlpha == slot::DrawAlpha && table.drawAdditive == slot::DrawAdditive;
}

// Each band's entries (an entry that reaches several bands is in each), in the list's order;
// kept from call to call so that a frame's list allocates nothing once they have grown.
std::vector<const ImageAt*> bandLists;
std::vector<int32_t> bandCounts;
int32_t refused; // entries refused in the current call

// Called, and with its arguments as they stand: GCC would otherwise pass the entry's fields one
// by one, one of them on the stack.
#if defined(__GNUC__) && !defined(__clang__)
#define NOT_SPLIT __attribute__((noinline, noipa))
#else
#define NOT_SPLIT __attribute__((noinline))
#endif

// Two bounds in one register: the first in the low half, the end (one past the last) in the high.
inline uint64_t Span(int32_t first, int32_t end)
{
    return static_cast<uint32_t>(first) | static_cast<uint64_t>(static_cast<uint32_t>(end)) << 32;
}

__attribute__((noinline)) void Refuse()
{
    ++refused;
    Zelvo.RaiseError(IMAGEUSE_FAILED);
}

// One entry drawn into the columns `across` and the rows `down` of the view (spans as above). A
// masked one goes straight to the body, as the masked slot sends it (the same checks and the
// same clip), and so that nothing of this call is live after it, it ends by jumping there. The
// loops that call it keep their few values in registers a call preserves, and read nothing else
// between two sprites: each value read right after a sprite's stores can wait for them (see the
// masked slot). Any other purpose goes through its slot, with the clip rectangle's rows set to
// `down` by the caller.
NOT_SPLIT void DrawOne(const ImageAt* entry, uint64_t across, uint64_t down, uint16_t* view, int32_t stride)
{
    Image* image = entry->image;
    int32_t purpose;
    if (!ValidPurpose(image, &purpose)) {
        Refuse();
        return;
    }
    if (purpose != DRAW_MASKED) {
        SlotOf(Zelvo.drawTable, purpose)(entry->x, entry->y, image);
        return;
    }
    if (!image->pixels || image->BytesPerPixel(image->format) < 2) return;
    const int32_t left = static_cast<int32_t>(across), right = static_cast<int32_t>(across >> 32);
    const int32_t top = static_cast<int32_t>(down), bottom = static_cast<int32_t>(down >> 32);
    const int32_t x = entry->x, y = entry->y, w = image->width, h = image->height;
    const int32_t l = std::max(x, left), r = static_cast<int64_t>(x) + w > right ? right : x + w;
    const int32_t t = std::max(y, top), e = static_cast<int64_t>(y) + h > bottom ? bottom : y + h;
    if (l >= r || t >= e) return;
    zelvo::draw::ActiveBodySet().masked(view + static_cast<ptrdiff_t>(t) * stride + l,
                                        image->Pixels16() + static_cast<ptrdiff_t>(t - y) * w + (l - x), stride, w,
                                        r - l, e - t);
}

} // namespace

int32_t RerEV::DrawImages(const ImageAt* list, int32_t count)
{
    if (!drawTable.drawSolid || !list || count < 1) return 0; // before the layout step: no buffer
    // The visible part of the clip rectangle, as the blitters work it out.
    const int32_t top = std::max<int32_t>(clipTop, 0);
    const int32_t bottom = std::min<int32_t>(clipBottom, viewHeight - 1);
    const int32_t left = std::max<int32_t>(clipLeft, 0);
    const int32_t right = std::min<int32_t>(clipRight, viewWidth - 1);

    if (this != &Zelvo || !backBits || !EnginesOwnSlots(drawTable) || top > bottom || left > right) {
        // Each entry through its slot, as the game's own calls would make it.
        int32_t inOrder = 0;
        for (int32_t i = 0; i < count; ++i) {
            const ImageAt& entry = list[i];
            int32_t purpose;
            if (!ValidPurpose(entry.image, &purpose)) {
                RaiseError(IMAGEUSE_FAILED);
                continue;
            }
            const ImageSlot draw = SlotOf(drawTable, purpose);
            if (draw && draw(entry.x, entry.y, entry.image)) ++inOrder;
        }
        return inOrder;
    }

    uint16_t* const view = reinterpret_cast<uint16_t*>(backBits);
    const int32_t stride = viewWidth;
    const uint64_t across = Span(left, right + 1);
    const int64_t rowBytes = static_cast<int64_t>(viewWidth) * 2;
    refused = 0;

    // A power of two rows, so that an entry's bands are found by shifts.
    int32_t bandShift = 5;
    while (bandShift < 20 && (rowBytes << (bandShift + 1)) <= BAND_BYTES) ++bandShift;
    const int32_t bandRows = 1 << bandShift;
    const int32_t bands = ((bottom - top) >> bandShift) + 1;
    bool banded = rowBytes * (bottom - top + 1) > BAND_BYTES;
    if (banded) {
        try {
            const size_t room = static_cast<size_t>(bands) * CHUNK;
            if (bandLists.size() < room) bandLists.resize(room);
            bandCounts.resize(static_cast<size_t>(bands));
        } catch (const std::bad_alloc&) {
            banded = false; // drawn as one band: the same pixels
        }
    }

    if (!banded) {
        const uint64_t down = Span(top, bottom + 1);
        for (const ImageAt *entry = list, *end = list + count; entry != end; ++entry)
            DrawOne(entry, across, down, view, stride);
        return count - refused;
    }

    // The list a chunk at a time, one after the other, so that the bands' lists stay small.
    const int32_t savedTop = clipTop, savedBottom = clipBottom;
    const ImageAt** const lists = bandLists.data();
    int32_t* const counts = bandCounts.data();
    for (int32_t chunk = 0; chunk < count; chunk += CHUNK) {
        const int32_t chunkEnd = count - chunk > CHUNK ? chunk + CHUNK : count;
        // Refuse what is refused (in the list's order) and put each entry that has visible rows
        // into the list of every band they reach (band b's list is lists[b * CHUNK] on), in the
        // list's order. Sizes and positions meet in 64 bits, so that no position near the ends
        // of the 32-bit range wraps into the view.
        std::fill(counts, counts + bands, 0);
        for (int32_t i = chunk; i < chunkEnd; ++i) {
            int32_t purpose;
            Image* image = list[i].image;
            if (!ValidPurpose(image, &purpose)) {
                Refuse();
                continue;
            }
            const int64_t x = list[i].x, y = list[i].y;
            if (image->width <= 0 || image->height <= 0 || x > right || x + image->width <= left) continue;
            const int64_t from = std::max<int64_t>(y, top), to = std::min<int64_t>(y + image->height - 1, bottom);
            if (from > to) continue;
            const int32_t first = static_cast<int32_t>((from - top) >> bandShift);
            const int32_t last = static_cast<int32_t>((to - top) >> bandShift);
            for (int32_t b = first; b <= last; ++b) lists[static_cast<size_t>(b) * CHUNK + counts[b]++] = &list[i];
        }

        for (int32_t b = 0; b < bands; ++b) {
            const int32_t bandTop = top + b * bandRows, bandEnd = std::min<int32_t>(bottom + 1, bandTop + bandRows);
            clipTop = bandTop;
            clipBottom = bandEnd - 1;
            const uint64_t down = Span(bandTop, bandEnd);
            const ImageAt* const* entry = lists + static_cast<size_t>(b) * CHUNK;
            for (const ImageAt* const* end = entry + counts[b]; entry != end; ++entry)
                DrawOne(*entry, across, down, view, stride);
        }
    }
    clipTop = savedTop;
    clipBottom = savedBottom;
    return count - refused;
}
