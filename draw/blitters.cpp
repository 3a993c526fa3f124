// The image blitters: a prepared Image put into the locked back buffer at (x, y), cut to the
// clip rectangle. One slot per load purpose; each accepts only images of its own purpose.
//
// Every slot shares one frame (purpose check, missing arrays, clipping, the row loop) and
// differs only in what it does to a row of pixels. A row rule has a plain body, which is the
// reference, and SSE2 and AVX2 bodies that must give exactly the same pixels; blit.h picks
// among them.
#include "blit.h"

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZELVO_X86 1
#else
#define ZELVO_X86 0
#endif

#include <engine/rerev.h>

#include "image.h"

namespace {

// The pixel format as the row rules want it: 16-bit masks and, for the saturating add, how far
// each channel moves up to reach the top of the word.
struct Format {
    uint16_t red, green, blue;
    int redUp, greenUp, blueUp;
    bool contiguous; // each mask one run of bits inside the 16-bit word
};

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

// ---- Row bodies: one row of w pixels. ----

typedef void (*RowBody)(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f);

void MaskedRowScalar(uint16_t* d, const uint16_t* s, const uint8_t*, int32_t w, const Format&)
{
    for (int32_t x = 0; x < w; ++x) MaskedPixel(d[x], s[x]);
}

void AlphaRowScalar(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
{
    for (int32_t x = 0; x < w; ++x) AlphaPixel(d[x], s[x], a[x], f);
}

void AdditiveRowScalar(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
{
    for (int32_t x = 0; x < w; ++x) AdditivePixel(d[x], s[x], a[x], f);
}

#if ZELVO_X86

// SSE2, eight pixels at a time. A block that is all transparent is not written at all, and a
// block that is all opaque is a plain copy, which is most of a sprite.

inline __m128i Select128(__m128i keep, __m128i old, __m128i fresh)
{
    return _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, fresh));
}

void MaskedRowSse2(uint16_t* d, const uint16_t* s, const uint8_t*, int32_t w, const Format&)
{
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i clear = _mm_cmpeq_epi16(src, zero);
        const int bits = _mm_movemask_epi8(clear);
        if (bits == 0xFFFF) continue;
        __m128i* at = reinterpret_cast<__m128i*>(d + x);
        if (bits == 0) _mm_storeu_si128(at, src);
        else _mm_storeu_si128(at, Select128(clear, _mm_loadu_si128(at), src));
    }
    for (; x < w; ++x) MaskedPixel(d[x], s[x]);
}

// t = per channel (D & M) * k >> 8, as mulhi of (D & M) by k << 8: the high half of that
// product is exactly the truncated quotient, and it fits 16 bits for every channel.
inline __m128i AlphaBlock128(__m128i dst, __m128i src, __m128i kHigh, const __m128i masks[3])
{
    const __m128i tb = _mm_mulhi_epu16(_mm_and_si128(dst, masks[2]), kHigh);
    const __m128i tg = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(dst, masks[1]), kHigh), masks[1]);
    const __m128i tr = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(dst, masks[0]), kHigh), masks[0]);
    return _mm_add_epi16(_mm_or_si128(tb, _mm_or_si128(tg, tr)), src);
}

void AlphaRowSse2(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi8(-1);
    const __m128i masks[3] = {_mm_set1_epi16(static_cast<short>(f.red)), _mm_set1_epi16(static_cast<short>(f.green)),
                              _mm_set1_epi16(static_cast<short>(f.blue))};
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m128i k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + x));
        const int transparent = _mm_movemask_epi8(_mm_cmpeq_epi8(k, all)) & 0xFF;
        if (transparent == 0xFF) continue;
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        __m128i* at = reinterpret_cast<__m128i*>(d + x);
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(k, zero)) & 0xFF;
        if (opaque == 0xFF) {
            _mm_storeu_si128(at, src);
            continue;
        }
        const __m128i kHigh = _mm_unpacklo_epi8(zero, k); // k << 8 in each 16-bit lane
        const __m128i dst = _mm_loadu_si128(at);
        const __m128i blended = AlphaBlock128(dst, src, kHigh, masks);
        if (transparent == 0) _mm_storeu_si128(at, blended);
        else _mm_storeu_si128(at, Select128(_mm_cmpeq_epi16(kHigh, _mm_set1_epi16(static_cast<short>(0xFF00))), dst, blended));
    }
    for (; x < w; ++x) AlphaPixel(d[x], s[x], a[x], f);
}

// The saturating add per channel: move the channel to the top of the word, add with unsigned
// saturation, move it back. An overflow saturates to all ones, which comes back as the mask.
inline __m128i AddChannel128(__m128i dst, __m128i src, __m128i mask, __m128i up)
{
    const __m128i dc = _mm_sll_epi16(_mm_and_si128(dst, mask), up);
    const __m128i sc = _mm_sll_epi16(_mm_and_si128(src, mask), up);
    return _mm_and_si128(_mm_srl_epi16(_mm_adds_epu16(dc, sc), up), mask);
}

void AdditiveRowSse2(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
{
    if (!f.contiguous) return AdditiveRowScalar(d, s, a, w, f);
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi8(-1);
    const __m128i red = _mm_set1_epi16(static_cast<short>(f.red)), redUp = _mm_cvtsi32_si128(f.redUp);
    const __m128i green = _mm_set1_epi16(static_cast<short>(f.green)), greenUp = _mm_cvtsi32_si128(f.greenUp);
    const __m128i blue = _mm_set1_epi16(static_cast<short>(f.blue)), blueUp = _mm_cvtsi32_si128(f.blueUp);
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m128i k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + x));
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i keep = _mm_or_si128(_mm_cmpeq_epi16(src, zero), _mm_cmpeq_epi16(_mm_unpacklo_epi8(k, k), all));
        const int bits = _mm_movemask_epi8(keep);
        if (bits == 0xFFFF) continue;
        __m128i* at = reinterpret_cast<__m128i*>(d + x);
        const __m128i dst = _mm_loadu_si128(at);
        const __m128i sum = _mm_or_si128(AddChannel128(dst, src, blue, blueUp),
                                         _mm_or_si128(AddChannel128(dst, src, green, greenUp), AddChannel128(dst, src, red, redUp)));
        _mm_storeu_si128(at, bits == 0 ? sum : Select128(keep, dst, sum));
    }
    for (; x < w; ++x) AdditivePixel(d[x], s[x], a[x], f);
}

// AVX2, sixteen pixels at a time, the same rules; what is left of a row goes to SSE2.

#define ZELVO_AVX2 __attribute__((target("avx2")))

ZELVO_AVX2 inline __m256i Select256(__m256i keep, __m256i old, __m256i fresh)
{
    return _mm256_blendv_epi8(fresh, old, keep);
}

ZELVO_AVX2 void MaskedRowAvx2(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
{
    const __m256i zero = _mm256_setzero_si256();
    int32_t x = 0;
    for (; x + 16 <= w; x += 16) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m256i clear = _mm256_cmpeq_epi16(src, zero);
        const unsigned bits = static_cast<unsigned>(_mm256_movemask_epi8(clear));
        if (bits == 0xFFFFFFFFu) continue;
        __m256i* at = reinterpret_cast<__m256i*>(d + x);
        if (bits == 0) _mm256_storeu_si256(at, src);
        else _mm256_storeu_si256(at, Select256(clear, _mm256_loadu_si256(at), src));
    }
    MaskedRowSse2(d + x, s + x, a, w - x, f);
}

ZELVO_AVX2 void AlphaRowAvx2(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi8(-1);
    const __m256i red = _mm256_set1_epi16(static_cast<short>(f.red));
    const __m256i green = _mm256_set1_epi16(static_cast<short>(f.green));
    const __m256i blue = _mm256_set1_epi16(static_cast<short>(f.blue));
    const __m256i transparentLane = _mm256_set1_epi16(static_cast<short>(0xFF00));
    int32_t x = 0;
    for (; x + 16 <= w; x += 16) {
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const int transparent = _mm_movemask_epi8(_mm_cmpeq_epi8(k, all));
        if (transparent == 0xFFFF) continue;
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        __m256i* at = reinterpret_cast<__m256i*>(d + x);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(k, zero)) == 0xFFFF) {
            _mm256_storeu_si256(at, src);
            continue;
        }
        const __m256i kHigh = _mm256_slli_epi16(_mm256_cvtepu8_epi16(k), 8);
        const __m256i dst = _mm256_loadu_si256(at);
        const __m256i tb = _mm256_mulhi_epu16(_mm256_and_si256(dst, blue), kHigh);
        const __m256i tg = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(dst, green), kHigh), green);
        const __m256i tr = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(dst, red), kHigh), red);
        const __m256i blended = _mm256_add_epi16(_mm256_or_si256(tb, _mm256_or_si256(tg, tr)), src);
        if (transparent == 0) _mm256_storeu_si256(at, blended);
        else _mm256_storeu_si256(at, Select256(_mm256_cmpeq_epi16(kHigh, transparentLane), dst, blended));
    }
    AlphaRowSse2(d + x, s + x, a + x, w - x, f);
}

ZELVO_AVX2 inline __m256i AddChannel256(__m256i dst, __m256i src, __m256i mask, __m128i up)
{
    const __m256i dc = _mm256_sll_epi16(_mm256_and_si256(dst, mask), up);
    const __m256i sc = _mm256_sll_epi16(_mm256_and_si256(src, mask), up);
    return _mm256_and_si256(_mm256_srl_epi16(_mm256_adds_epu16(dc, sc), up), mask);
}

ZELVO_AVX2 void AdditiveRowAvx2(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
{
    if (!f.contiguous) return AdditiveRowScalar(d, s, a, w, f);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i all = _mm256_set1_epi8(-1);
    const __m256i red = _mm256_set1_epi16(static_cast<short>(f.red));
    const __m256i green = _mm256_set1_epi16(static_cast<short>(f.green));
    const __m256i blue = _mm256_set1_epi16(static_cast<short>(f.blue));
    const __m128i redUp = _mm_cvtsi32_si128(f.redUp), greenUp = _mm_cvtsi32_si128(f.greenUp), blueUp = _mm_cvtsi32_si128(f.blueUp);
    int32_t x = 0;
    for (; x + 16 <= w; x += 16) {
        const __m256i k = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)));
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi16(src, zero), _mm256_cmpeq_epi16(k, _mm256_srli_epi16(all, 8)));
        const unsigned bits = static_cast<unsigned>(_mm256_movemask_epi8(keep));
        if (bits == 0xFFFFFFFFu) continue;
        __m256i* at = reinterpret_cast<__m256i*>(d + x);
        const __m256i dst = _mm256_loadu_si256(at);
        const __m256i sum = _mm256_or_si256(AddChannel256(dst, src, blue, blueUp),
                                            _mm256_or_si256(AddChannel256(dst, src, green, greenUp), AddChannel256(dst, src, red, redUp)));
        _mm256_storeu_si256(at, bits == 0 ? sum : Select256(keep, dst, sum));
    }
    AdditiveRowSse2(d + x, s + x, a + x, w - x, f);
}

#endif // ZELVO_X86

struct RowBodies {
    zelvo::draw::Bodies kind;
    RowBody masked, alpha, additive;
};

RowBodies BodiesFor(zelvo::draw::Bodies kind)
{
    switch (kind) {
#if ZELVO_X86
    case zelvo::draw::Bodies::AVX2: return {kind, MaskedRowAvx2, AlphaRowAvx2, AdditiveRowAvx2};
    case zelvo::draw::Bodies::SSE2: return {kind, MaskedRowSse2, AlphaRowSse2, AdditiveRowSse2};
#endif
    default: return {zelvo::draw::Bodies::SCALAR, MaskedRowScalar, AlphaRowScalar, AdditiveRowScalar};
    }
}

RowBodies& Active()
{
    static RowBodies active = BodiesFor(zelvo::draw::BestBodies());
    return active;
}

// The frame every image slot shares: refuse an image of another purpose, draw nothing for a
// missing array, clip, then hand each visible row to the slot's rule.
template <class RowRule>
int32_t Blit(int32_t x, int32_t y, Image* image, int32_t purpose, bool needsAlpha, RowRule row)
{
    if (!image || image->GetPurpose() != purpose) {
        Zelvo.RaiseError(IMAGEUSE_FAILED);
        return 0;
    }
    // A colour array of one byte per pixel (a depth-4 or depth-8 image given a purpose by
    // hand) is too small to be read as 16-bit pixels: it counts as missing.
    if (!image->pixels || image->BytesPerPixel(image->format) < 2) return 1;
    if (needsAlpha && !image->alpha) return 1;
    int32_t start, skip, visibleWidth, visibleHeight;
    if (!Zelvo.ClipImage(x, y, image, &start, &skip, &visibleWidth, &visibleHeight)) return 1;

    uint16_t* const d = reinterpret_cast<uint16_t*>(Zelvo.backBits) + start;
    const uint16_t* const s = image->Pixels16() + skip;
    const uint8_t* const a = needsAlpha ? image->alpha + skip : nullptr;
    const ptrdiff_t dStride = Zelvo.viewWidth, sStride = image->width;
    for (int32_t r = 0; r < visibleHeight; ++r)
        row(d + r * dStride, s + r * sStride, a ? a + r * sStride : nullptr, visibleWidth);
    return 1;
}

} // namespace

namespace zelvo::draw {

bool BodiesSupported(Bodies bodies)
{
    switch (bodies) {
    case Bodies::SCALAR: return true;
#if ZELVO_X86
    case Bodies::SSE2: return true; // part of every x86-64 processor
    case Bodies::AVX2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#endif
    default: return false;
    }
}

Bodies BestBodies()
{
    if (BodiesSupported(Bodies::AVX2)) return Bodies::AVX2;
    if (BodiesSupported(Bodies::SSE2)) return Bodies::SSE2;
    return Bodies::SCALAR;
}

bool UseBodies(Bodies bodies)
{
    if (!BodiesSupported(bodies)) return false;
    Active() = BodiesFor(bodies);
    return true;
}

Bodies ActiveBodies()
{
    return Active().kind;
}

const char* BodiesName(Bodies bodies)
{
    switch (bodies) {
    case Bodies::SCALAR: return "scalar";
    case Bodies::SSE2: return "sse2";
    case Bodies::AVX2: return "avx2";
    }
    return "?";
}

} // namespace zelvo::draw

bool RerEV::ClipImage(int32_t x, int32_t y, Image* image, int32_t* start, int32_t* skip, int32_t* visibleWidth,
                      int32_t* visibleHeight)
{
    // Worked in 64 bits so that a position near the ends of the 32-bit range cannot wrap
    // round into the view.
    const int64_t w = image->width, h = image->height;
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

int32_t slot::DrawSolid(int32_t x, int32_t y, Image* image)
{
    return Blit(x, y, image, DRAW_SOLID, false, [](uint16_t* d, const uint16_t* s, const uint8_t*, int32_t w) {
        memcpy(d, s, static_cast<size_t>(w) * 2);
    });
}

int32_t slot::DrawMasked(int32_t x, int32_t y, Image* image)
{
    const RowBody body = Active().masked;
    const Format f = Format();
    return Blit(x, y, image, DRAW_MASKED, false,
                [body, &f](uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w) { body(d, s, a, w, f); });
}

int32_t slot::DrawAlpha(int32_t x, int32_t y, Image* image)
{
    const RowBody body = Active().alpha;
    const Format f = CurrentFormat();
    return Blit(x, y, image, DRAW_ALPHA, true,
                [body, &f](uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w) { body(d, s, a, w, f); });
}

int32_t slot::DrawAdditive(int32_t x, int32_t y, Image* image)
{
    const RowBody body = Active().additive;
    const Format f = CurrentFormat();
    return Blit(x, y, image, DRAW_ADDITIVE, true,
                [body, &f](uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w) { body(d, s, a, w, f); });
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
