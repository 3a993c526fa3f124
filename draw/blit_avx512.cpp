// The blitters' AVX-512 bodies (AVX-512BW with VL), thirty-two pixels at a time. Where the
// plain rule leaves a pixel alone, the store leaves it alone too: its lane is masked out of the
// store, so a masked sprite's opaque pixels are written without the back buffer being read at
// all, and an alpha sprite's destination is read only in the blocks that blend. The pixels of
// a row past its last whole block go through a masked load and store of the same rule, never
// touching memory outside the row. This file alone is built for AVX-512 (see CMakeLists.txt),
// and its bodies run only where the processor has it; as in blit_avx2.cpp, everything here has
// internal linkage or is an intrinsic.
#include "blit_rules.h"

#if defined(__AVX512BW__) && defined(__AVX512VL__)

#include <immintrin.h>

namespace {

// The first n lanes of 32 (n from 0 to 32).
inline __mmask32 FirstLanes(int32_t n)
{
    return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
}

struct MaskedAvx512 {
    // The store takes the opaque lanes whatever is in the back buffer: nothing to ask for ahead.
    static constexpr bool READS_DESTINATION = false;
    static void Block(uint16_t* d, const uint16_t* s, __mmask32 lanes)
    {
        const __m512i src = _mm512_maskz_loadu_epi16(lanes, s);
        _mm512_mask_storeu_epi16(d, _mm512_test_epi16_mask(src, src) & lanes, src);
    }
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t*, int32_t w, const Format&)
    {
        int32_t x = 0;
        for (; x + 32 <= w; x += 32) {
            const __m512i src = _mm512_loadu_si512(s + x);
            _mm512_mask_storeu_epi16(d + x, _mm512_test_epi16_mask(src, src), src);
        }
        if (x < w) Block(d + x, s + x, FirstLanes(w - x));
    }
};

// The masked rows on their own rather than through ForEachRow: sprites of up to 32 pixels a
// row, the common case, take one block a row with the same lanes throughout. It is kept a leaf
// that needs no registers saved, because on some processors (AMD's Zen 4 among them) a load
// that follows masked stores waits for them when its address looks like one of theirs (the
// same place within a 4 KiB page), and the restored registers would be such loads at the end
// of every sprite: 32 x 32 sprites took about a tenth longer with five of them.
__attribute__((noinline)) int32_t WideMaskedRowsAvx512(uint16_t* d, const uint16_t* s, ptrdiff_t dStride,
                                                      ptrdiff_t sStride, int32_t w, int32_t h)
{
    return MaskedRows<MaskedAvx512>(d, s, dStride, sStride, w, h);
}

int32_t MaskedRowsAvx512(uint16_t* d, const uint16_t* s, ptrdiff_t dStride, ptrdiff_t sStride, int32_t w, int32_t h)
{
    if (w > 32) return WideMaskedRowsAvx512(d, s, dStride, sStride, w, h);
    const __mmask32 lanes = FirstLanes(w);
    for (; h > 0; --h, d += dStride, s += sStride) MaskedAvx512::Block(d, s, lanes);
    return 1;
}

struct AlphaAvx512 {
    static void Block(uint16_t* d, const uint16_t* s, const uint8_t* a, __mmask32 lanes, const Format& f)
    {
        const __m512i k = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(lanes, a));
        const __m512i src = _mm512_maskz_loadu_epi16(lanes, s);
        // Stored alpha 255 leaves the pixel alone; 0 makes it the prepared colour itself (the
        // blend with k = 0 gives exactly that), so only the blocks with other values read the
        // destination.
        const __mmask32 drawn = _mm512_cmpneq_epi16_mask(k, _mm512_set1_epi16(255)) & lanes;
        const __mmask32 opaque = _mm512_cmpeq_epi16_mask(k, _mm512_setzero_si512()) & lanes;
        if (drawn == opaque) {
            _mm512_mask_storeu_epi16(d, opaque, src);
            return;
        }
        const __m512i red = _mm512_set1_epi16(static_cast<short>(f.red));
        const __m512i green = _mm512_set1_epi16(static_cast<short>(f.green));
        const __m512i blue = _mm512_set1_epi16(static_cast<short>(f.blue));
        const __m512i kHigh = _mm512_slli_epi16(k, 8);
        const __m512i dst = _mm512_maskz_loadu_epi16(drawn, d);
        const __m512i tb = _mm512_mulhi_epu16(_mm512_and_si512(dst, blue), kHigh);
        const __m512i tg = _mm512_and_si512(_mm512_mulhi_epu16(_mm512_and_si512(dst, green), kHigh), green);
        const __m512i tr = _mm512_and_si512(_mm512_mulhi_epu16(_mm512_and_si512(dst, red), kHigh), red);
        _mm512_mask_storeu_epi16(d, drawn, _mm512_add_epi16(_mm512_or_si512(tb, _mm512_or_si512(tg, tr)), src));
    }
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
    {
        int32_t x = 0;
        for (; x + 32 <= w; x += 32) Block(d + x, s + x, a + x, 0xFFFFFFFFu, f);
        if (x < w) Block(d + x, s + x, a + x, FirstLanes(w - x), f);
    }
};

inline __m512i AddChannel512(__m512i dst, __m512i src, __m512i mask, __m128i up)
{
    const __m512i dc = _mm512_sll_epi16(_mm512_and_si512(dst, mask), up);
    const __m512i sc = _mm512_sll_epi16(_mm512_and_si512(src, mask), up);
    return _mm512_and_si512(_mm512_srl_epi16(_mm512_adds_epu16(dc, sc), up), mask);
}

struct AdditiveAvx512 {
    static void Block(uint16_t* d, const uint16_t* s, const uint8_t* a, __mmask32 lanes, const Format& f)
    {
        const __m512i k = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(lanes, a));
        const __m512i src = _mm512_maskz_loadu_epi16(lanes, s);
        const __mmask32 lit = _mm512_test_epi16_mask(src, src) & _mm512_cmpneq_epi16_mask(k, _mm512_set1_epi16(255)) & lanes;
        if (!lit) return;
        const __m512i dst = _mm512_maskz_loadu_epi16(lit, d);
        const __m512i sum = _mm512_or_si512(
            AddChannel512(dst, src, _mm512_set1_epi16(static_cast<short>(f.blue)), _mm_cvtsi32_si128(f.blueUp)),
            _mm512_or_si512(AddChannel512(dst, src, _mm512_set1_epi16(static_cast<short>(f.green)), _mm_cvtsi32_si128(f.greenUp)),
                            AddChannel512(dst, src, _mm512_set1_epi16(static_cast<short>(f.red)), _mm_cvtsi32_si128(f.redUp))));
        _mm512_mask_storeu_epi16(d, lit, sum);
    }
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
    {
        if (!f.contiguous) return AdditiveScalar::Row(d, s, a, w, f);
        int32_t x = 0;
        for (; x + 32 <= w; x += 32) Block(d + x, s + x, a + x, 0xFFFFFFFFu, f);
        if (x < w) Block(d + x, s + x, a + x, FirstLanes(w - x), f);
    }
};

void FillAvx512(uint16_t* d, ptrdiff_t dStride, int32_t w, int32_t h, uint16_t value)
{
    const __m512i v = _mm512_set1_epi16(static_cast<short>(value));
    const __mmask32 rest = FirstLanes(w % 32);
    for (int32_t y = 0; y < h; ++y, d += dStride) {
        int32_t x = 0;
        for (; x + 32 <= w; x += 32) _mm512_storeu_si512(d + x, v);
        if (x < w) _mm512_mask_storeu_epi16(d + x, rest, v);
    }
}

} // namespace

bool zelvo::draw::Avx512Built()
{
    return true;
}

zelvo::draw::BodySet zelvo::draw::Avx512Bodies()
{
    return {MaskedRowsAvx512, ForEachRow<AlphaAvx512>, ForEachRow<AdditiveAvx512>, FillAvx512};
}

#else

bool zelvo::draw::Avx512Built()
{
    return false;
}

zelvo::draw::BodySet zelvo::draw::Avx512Bodies()
{
    return Avx2Bodies();
}

#endif
