// blit_sse2_rows.h: the blitters' row rules eight pixels at a time with SSE2, bit-exact to the
// per-pixel rules of blit_rules.h. Included by the SSE2 bodies and by the AVX2 bodies, which
// finish their rows with these (built there in the VEX encoding: mixing it with the legacy SSE
// encoding would cost a state switch on every row).
#ifndef ZELVO_DRAW_BLIT_SSE2_ROWS_H
#define ZELVO_DRAW_BLIT_SSE2_ROWS_H

#include <emmintrin.h>

#include "blit_rules.h"

namespace {

inline __m128i Select128(__m128i keep, __m128i old, __m128i fresh)
{
    return _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, fresh));
}

// FillRect's rows eight pixels a store; the pixels before the first whole block and after the
// last one one at a time.
inline void FillSse2(uint16_t* d, ptrdiff_t dStride, int32_t w, int32_t h, uint16_t value)
{
    const __m128i v = _mm_set1_epi16(static_cast<short>(value));
    for (int32_t y = 0; y < h; ++y, d += dStride) {
        int32_t x = 0;
        for (; x + 8 <= w; x += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), v);
        for (; x < w; ++x) d[x] = value;
    }
}

// Every block is blended, without a branch on its content: the edges of a sprite change from
// row to row, and a mispredicted branch costs more than the blend.
struct MaskedSse2 {
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t*, int32_t w, const Format&)
    {
        const __m128i zero = _mm_setzero_si128();
        int32_t x = 0;
        for (; x + 8 <= w; x += 8) {
            const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            __m128i* at = reinterpret_cast<__m128i*>(d + x);
            _mm_storeu_si128(at, Select128(_mm_cmpeq_epi16(src, zero), _mm_loadu_si128(at), src));
        }
        for (; x < w; ++x) MaskedPixel(d[x], s[x]);
    }
};

// t = per channel (D & M) * k >> 8, as the high half of (D & M) times k << 8: that is exactly
// the truncated quotient, and it fits 16 bits for every channel.
inline __m128i AlphaBlock128(__m128i dst, __m128i src, __m128i kHigh, __m128i red, __m128i green, __m128i blue)
{
    const __m128i tb = _mm_mulhi_epu16(_mm_and_si128(dst, blue), kHigh);
    const __m128i tg = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(dst, green), kHigh), green);
    const __m128i tr = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(dst, red), kHigh), red);
    return _mm_add_epi16(_mm_or_si128(tb, _mm_or_si128(tg, tr)), src);
}

// Branch-free as the masked rule is: an opaque pixel (k = 0) comes out of the blend as the
// source exactly, and only the transparent ones (k = 255) need the destination put back.
struct AlphaSse2 {
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i red = _mm_set1_epi16(static_cast<short>(f.red));
        const __m128i green = _mm_set1_epi16(static_cast<short>(f.green));
        const __m128i blue = _mm_set1_epi16(static_cast<short>(f.blue));
        const __m128i transparentLane = _mm_set1_epi16(static_cast<short>(0xFF00));
        int32_t x = 0;
        for (; x + 8 <= w; x += 8) {
            const __m128i k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + x));
            const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            __m128i* at = reinterpret_cast<__m128i*>(d + x);
            const __m128i kHigh = _mm_unpacklo_epi8(zero, k); // k << 8 in each 16-bit lane
            const __m128i dst = _mm_loadu_si128(at);
            const __m128i blended = AlphaBlock128(dst, src, kHigh, red, green, blue);
            _mm_storeu_si128(at, Select128(_mm_cmpeq_epi16(kHigh, transparentLane), dst, blended));
        }
        for (; x < w; ++x) AlphaPixel(d[x], s[x], a[x], f);
    }
};

// The saturating add per channel: move the channel to the top of the word, add with unsigned
// saturation, move it back. An overflow saturates to all ones, which comes back as the mask.
inline __m128i AddChannel128(__m128i dst, __m128i src, __m128i mask, __m128i up)
{
    const __m128i dc = _mm_sll_epi16(_mm_and_si128(dst, mask), up);
    const __m128i sc = _mm_sll_epi16(_mm_and_si128(src, mask), up);
    return _mm_and_si128(_mm_srl_epi16(_mm_adds_epu16(dc, sc), up), mask);
}

struct AdditiveSse2 {
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
    {
        if (!f.contiguous) return AdditiveScalar::Row(d, s, a, w, f);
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
            __m128i* at = reinterpret_cast<__m128i*>(d + x);
            const __m128i dst = _mm_loadu_si128(at);
            const __m128i sum = _mm_or_si128(AddChannel128(dst, src, blue, blueUp),
                                             _mm_or_si128(AddChannel128(dst, src, green, greenUp), AddChannel128(dst, src, red, redUp)));
            _mm_storeu_si128(at, Select128(keep, dst, sum));
        }
        for (; x < w; ++x) AdditivePixel(d[x], s[x], a[x], f);
    }
};

} // namespace

#endif
