// blit_rules.h: what the image blitters do to each pixel, and the loop over the visible rows
// that the bodies share (the AVX-512 masked body keeps a loop of its own for narrow rows).
// Internal to draw/: blitters.cpp runs the bodies, and each instruction set's bodies are built
// in their own file (blit_bodies.cpp, blit_avx2.cpp, blit_avx512.cpp) from the rules here.
// Everything here has internal linkage, so a file built for AVX2 never lends its code to a file
// built without it.
#ifndef ZELVO_DRAW_BLIT_RULES_H
#define ZELVO_DRAW_BLIT_RULES_H

#include <cstddef>
#include <cstdint>

namespace zelvo::draw {

// The pixel format as the rules want it: 16-bit masks and, for the saturating add, how far
// each channel moves up to reach the top of the word.
struct Format {
    uint16_t red, green, blue;
    int redUp, greenUp, blueUp;
    bool contiguous; // each mask one run of bits inside the 16-bit word
};

// The visible part of a placed image: h rows of w pixels.
struct Rows {
    uint16_t* d;        // first destination pixel
    const uint16_t* s;  // first source pixel
    const uint8_t* a;   // first stored alpha byte, or null (solid and masked)
    ptrdiff_t dStride;  // pixels from one destination row to the next
    ptrdiff_t sStride;  // pixels (and alpha bytes) from one source row to the next
    int32_t w, h;
};

typedef void (*BlitBody)(const Rows& rows, const Format& format);

// The masked bodies take the rows in registers and answer 1, the slot's answer for an image it
// drew, so that the slot ends by jumping to its body with nothing stored and read back on the way
// (see MaskedRowsAvx512 for why that counts).
typedef int32_t (*MaskedBody)(uint16_t* d, const uint16_t* s, ptrdiff_t dStride, ptrdiff_t sStride, int32_t w,
                              int32_t h);

// h rows of w pixels from d on, dStride pixels apart, all set to one value (FillRect).
typedef void (*FillBody)(uint16_t* d, ptrdiff_t dStride, int32_t w, int32_t h, uint16_t value);

struct BodySet {
    MaskedBody masked;
    BlitBody alpha, additive;
    FillBody fill;
};

BodySet ScalarBodies();
BodySet Sse2Bodies();
BodySet Avx2Bodies();
BodySet Avx512Bodies();
bool Avx512Built(); // whether this build has the AVX-512 bodies at all

// The bodies the blitters use now: the best the processor runs from start-up on, until
// UseBodies (blit.h) changes them. A plain object, so that the slots read the body they call
// with one load (and the accessor of internal linkage, as everything else here).
extern BodySet activeBodySet;
static inline const BodySet& ActiveBodySet()
{
    return activeBodySet;
}

} // namespace zelvo::draw

namespace {

using zelvo::draw::Format;
using zelvo::draw::Rows;

// The loop over the visible rows, once for every rule and instruction set. RowRule::Row(d, s,
// a, w, format) treats one row, left to right.
//
// The destination rows are scattered over a back buffer far larger than the caches, and the
// blending rules read them: asking for them some rows ahead lets those reads overlap instead
// of waiting one after another.
constexpr int32_t ROWS_AHEAD = 8;

inline void AskForRow(const uint16_t* row, int32_t w)
{
    __builtin_prefetch(row, 1);
    __builtin_prefetch(row + w - 1, 1);
}

// A rule that never reads the back buffer says so with READS_DESTINATION = false.
template <class RowRule>
constexpr bool ReadsDestination(decltype(RowRule::READS_DESTINATION)*)
{
    return RowRule::READS_DESTINATION;
}
template <class RowRule>
constexpr bool ReadsDestination(...)
{
    return true;
}

template <class RowRule>
inline void ForEachRow(const Rows& r, const Format& f)
{
    // Locals, so that the stores into the rows cannot make the compiler read r again.
    uint16_t* d = r.d;
    const uint16_t* s = r.s;
    const uint8_t* a = r.a;
    const ptrdiff_t dStride = r.dStride, sStride = r.sStride;
    const int32_t w = r.w, h = r.h;
    constexpr int32_t ahead = ReadsDestination<RowRule>(nullptr) ? ROWS_AHEAD : 0;
    for (int32_t y = 0; y < h && y < ahead; ++y) AskForRow(d + y * dStride, w);
    for (int32_t y = 0; y < h; ++y) {
        if (ahead && y + ahead < h) AskForRow(d + (y + ahead) * dStride, w);
        RowRule::Row(d + y * dStride, s + y * sStride, a ? a + y * sStride : nullptr, w, f);
    }
}

// A masked row rule as a masked body.
template <class RowRule>
int32_t MaskedRows(uint16_t* d, const uint16_t* s, ptrdiff_t dStride, ptrdiff_t sStride, int32_t w, int32_t h)
{
    ForEachRow<RowRule>({d, s, nullptr, dStride, sStride, w, h}, Format());
    return 1;
}

// ---- The per-pixel rules: the reference for every body. ----

inline void MaskedPixel(uint16_t& d, uint16_t s)
{
    if (s != 0) d = s;
}

// k is the stored (inverted) alpha: 255 transparent, 0 opaque; s is premultiplied.
inline void AlphaPixel(uint16_t& d, uint16_t s, uint8_t k, const Format& f)
{
    if (k == 255) return;
    const uint32_t D = d;
    uint32_t t = ((D & f.blue) * k) >> 8;
    t |= (((D & f.green) * k) >> 8) & f.green;
    t |= (((D & f.red) * k) >> 8) & f.red;
    d = static_cast<uint16_t>(t + s);
}

inline uint32_t AddChannel(uint32_t d, uint32_t s, uint32_t mask)
{
    const uint32_t v = (d & mask) + (s & mask);
    return v > mask ? mask : v;
}

// A pixel is left alone when its colour is 0 or its stored alpha says fully transparent (255),
// the same transparency test as the alpha blend. The destination's own value never matters:
// every colour on screen can be lit.
inline void AdditivePixel(uint16_t& d, uint16_t s, uint8_t k, const Format& f)
{
    if (s == 0 || k == 255) return;
    d = static_cast<uint16_t>(AddChannel(d, s, f.blue) | AddChannel(d, s, f.green) | AddChannel(d, s, f.red));
}

inline void FillScalar(uint16_t* d, ptrdiff_t dStride, int32_t w, int32_t h, uint16_t value)
{
    for (int32_t y = 0; y < h; ++y, d += dStride)
        for (int32_t x = 0; x < w; ++x) d[x] = value;
}

struct MaskedScalar {
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t*, int32_t w, const Format&)
    {
        for (int32_t x = 0; x < w; ++x) MaskedPixel(d[x], s[x]);
    }
};

struct AlphaScalar {
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
    {
        for (int32_t x = 0; x < w; ++x) AlphaPixel(d[x], s[x], a[x], f);
    }
};

struct AdditiveScalar {
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
    {
        for (int32_t x = 0; x < w; ++x) AdditivePixel(d[x], s[x], a[x], f);
    }
};

} // namespace

#endif
