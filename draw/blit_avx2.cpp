// The blitters' AVX2 bodies, sixteen pixels at a time; what is left of a row goes through the
// SSE2 rules. This file alone is built for AVX2 (see CMakeLists.txt), and its bodies run only
// where the processor has it. Everything it compiles has internal linkage or is an intrinsic:
// an inline function with external linkage built here could be the copy the linker keeps for
// the whole program, and run on a processor without AVX2.
#include "blit_rules.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include "blit_sse2_rows.h"

namespace {

inline __m256i Select256(__m256i keep, __m256i old, __m256i fresh)
{
    return _mm256_blendv_epi8(fresh, old, keep);
}

// One block of sixteen, blended without a branch on its content: the edges of a sprite change
// from row to row, and a mispredicted branch costs more than reading the (cached) back buffer.
inline void MaskedBlockAvx2(uint16_t* d, const uint16_t* s)
{
    const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    __m256i* at = reinterpret_cast<__m256i*>(d);
    _mm256_storeu_si256(at, Select256(_mm256_cmpeq_epi16(src, _mm256_setzero_si256()), _mm256_loadu_si256(at), src));
}

inline void MaskedBlocksAvx2(uint16_t* d, const uint16_t* s, int32_t blocks)
{
    for (int32_t i = 0; i < blocks; ++i) MaskedBlockAvx2(d + 16 * i, s + 16 * i);
}

struct MaskedAvx2 {
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
    {
        MaskedBlocksAvx2(d, s, w / 16);
        const int32_t x = w & ~15;
        MaskedSse2::Row(d + x, s + x, a, w - x, f);
    }
};

// Rows wider than 64 pixels, two blocks at a time: a pair with no transparent pixel is stored
// without reading the back buffer, a wholly transparent pair is left alone, any other is blended
// as above. A large sprite's rows are mostly long stretches of one or the other, so the branch
// goes the same way pair after pair; on narrow rows every row is mostly edge, and the blocks
// there keep no branch. 100 masked sprites of 256 x 256 took 194 to 208 us this way against 268
// to 320 us blended (bench/README.md).
struct MaskedAvx2Wide {
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
    {
        const __m256i zero = _mm256_setzero_si256();
        int32_t x = 0;
        for (; x + 32 <= w; x += 32) {
            const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
            const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + 16));
            const __m256i firstKeep = _mm256_cmpeq_epi16(first, zero), secondKeep = _mm256_cmpeq_epi16(second, zero);
            __m256i* at = reinterpret_cast<__m256i*>(d + x);
            const __m256i anyKept = _mm256_or_si256(firstKeep, secondKeep);
            if (_mm256_testz_si256(anyKept, anyKept)) {
                _mm256_storeu_si256(at, first);
                _mm256_storeu_si256(at + 1, second);
                continue;
            }
            const __m256i allKept = _mm256_and_si256(firstKeep, secondKeep);
            if (_mm256_testc_si256(allKept, _mm256_set1_epi32(-1))) continue;
            _mm256_storeu_si256(at, Select256(firstKeep, _mm256_loadu_si256(at), first));
            _mm256_storeu_si256(at + 1, Select256(secondKeep, _mm256_loadu_si256(at + 1), second));
        }
        if (x + 16 <= w) {
            MaskedBlockAvx2(d + x, s + x);
            x += 16;
        }
        MaskedSse2::Row(d + x, s + x, a, w - x, f);
    }
};

// The commonest sprite widths, with the blocks of a row unrolled: no loop within the row.
template <int32_t BLOCKS>
struct MaskedAvx2Blocks {
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t*, int32_t, const Format&)
    {
        for (int32_t i = 0; i < BLOCKS; ++i) MaskedBlockAvx2(d + 16 * i, s + 16 * i);
    }
};

int32_t MaskedBodyAvx2(uint16_t* d, const uint16_t* s, ptrdiff_t dStride, ptrdiff_t sStride, int32_t w, int32_t h)
{
    const Rows rows = {d, s, nullptr, dStride, sStride, w, h};
    const Format f = {};
    switch (rows.w) {
    case 16: ForEachRow<MaskedAvx2Blocks<1>>(rows, f); break;
    case 32: ForEachRow<MaskedAvx2Blocks<2>>(rows, f); break;
    case 48: ForEachRow<MaskedAvx2Blocks<3>>(rows, f); break;
    case 64: ForEachRow<MaskedAvx2Blocks<4>>(rows, f); break;
    default:
        if (rows.w > 64) ForEachRow<MaskedAvx2Wide>(rows, f);
        else ForEachRow<MaskedAvx2>(rows, f);
    }
    return 1;
}

struct AlphaAvx2 {
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
    {
        const __m256i red = _mm256_set1_epi16(static_cast<short>(f.red));
        const __m256i green = _mm256_set1_epi16(static_cast<short>(f.green));
        const __m256i blue = _mm256_set1_epi16(static_cast<short>(f.blue));
        const __m256i transparentLane = _mm256_set1_epi16(static_cast<short>(0xFF00));
        int32_t x = 0;
        for (; x + 16 <= w; x += 16) {
            const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
            const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
            __m256i* at = reinterpret_cast<__m256i*>(d + x);
            const __m256i kHigh = _mm256_slli_epi16(_mm256_cvtepu8_epi16(k), 8);
            const __m256i dst = _mm256_loadu_si256(at);
            const __m256i tb = _mm256_mulhi_epu16(_mm256_and_si256(dst, blue), kHigh);
            const __m256i tg = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(dst, green), kHigh), green);
            const __m256i tr = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(dst, red), kHigh), red);
            const __m256i blended = _mm256_add_epi16(_mm256_or_si256(tb, _mm256_or_si256(tg, tr)), src);
            _mm256_storeu_si256(at, Select256(_mm256_cmpeq_epi16(kHigh, transparentLane), dst, blended));
        }
        AlphaSse2::Row(d + x, s + x, a + x, w - x, f);
    }
};

inline __m256i AddChannel256(__m256i dst, __m256i src, __m256i mask, __m128i up)
{
    const __m256i dc = _mm256_sll_epi16(_mm256_and_si256(dst, mask), up);
    const __m256i sc = _mm256_sll_epi16(_mm256_and_si256(src, mask), up);
    return _mm256_and_si256(_mm256_srl_epi16(_mm256_adds_epu16(dc, sc), up), mask);
}

struct AdditiveAvx2 {
    static void Row(uint16_t* d, const uint16_t* s, const uint8_t* a, int32_t w, const Format& f)
    {
        if (!f.contiguous) return AdditiveScalar::Row(d, s, a, w, f);
        const __m256i zero = _mm256_setzero_si256();
        const __m256i transparentByte = _mm256_set1_epi16(0x00FF);
        const __m256i red = _mm256_set1_epi16(static_cast<short>(f.red));
        const __m256i green = _mm256_set1_epi16(static_cast<short>(f.green));
        const __m256i blue = _mm256_set1_epi16(static_cast<short>(f.blue));
        const __m128i redUp = _mm_cvtsi32_si128(f.redUp), greenUp = _mm_cvtsi32_si128(f.greenUp),
                      blueUp = _mm_cvtsi32_si128(f.blueUp);
        int32_t x = 0;
        for (; x + 16 <= w; x += 16) {
            const __m256i k = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)));
            const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
            const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi16(src, zero), _mm256_cmpeq_epi16(k, transparentByte));
            __m256i* at = reinterpret_cast<__m256i*>(d + x);
            const __m256i dst = _mm256_loadu_si256(at);
            const __m256i sum = _mm256_or_si256(AddChannel256(dst, src, blue, blueUp),
                                                _mm256_or_si256(AddChannel256(dst, src, green, greenUp),
                                                                AddChannel256(dst, src, red, redUp)));
            _mm256_storeu_si256(at, Select256(keep, dst, sum));
        }
        AdditiveSse2::Row(d + x, s + x, a + x, w - x, f);
    }
};

// Sixteen pixels a store. A row of more than two blocks starts and ends with an unaligned block
// and fills between them with aligned ones, so that no store in the middle straddles two cache
// lines (the first and last blocks overlap the aligned ones: the value is the same); on a row of
// two blocks or fewer the extra store costs more than it saves. A row's rest narrower than a block
// goes by the SSE2 rule.
void FillAvx2(uint16_t* d, ptrdiff_t dStride, int32_t w, int32_t h, uint16_t value)
{
    const __m256i v = _mm256_set1_epi16(static_cast<short>(value));
    const __m128i half = _mm256_castsi256_si128(v);
    for (int32_t y = 0; y < h; ++y, d += dStride) {
        if (w > 32) {
            uint16_t* const end = d + w;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
            uint16_t* p = reinterpret_cast<uint16_t*>((reinterpret_cast<uintptr_t>(d) + 32) & ~uintptr_t{31});
            for (; p + 16 <= end; p += 16) _mm256_store_si256(reinterpret_cast<__m256i*>(p), v);
            if (p < end) _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 16), v);
            continue;
        }
        int32_t x = 0;
        for (; x + 16 <= w; x += 16) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), v);
        if (x + 8 <= w) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), half);
            x += 8;
        }
        for (; x < w; ++x) d[x] = value;
    }
}

} // namespace

zelvo::draw::BodySet zelvo::draw::Avx2Bodies()
{
    return {MaskedBodyAvx2, ForEachRow<AlphaAvx2>, ForEachRow<AdditiveAvx2>, FillAvx2};
}

#else

zelvo::draw::BodySet zelvo::draw::Avx2Bodies()
{
    return ScalarBodies();
}

#endif
