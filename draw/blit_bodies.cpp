// The blitters' plain and SSE2 bodies, and the choice among all bodies (blit.h).
#include "blit.h"
#include "blit_rules.h"

// WebAssembly builds with -msse2 -msimd128 take the same SSE2 bodies: Emscripten maps the SSE2
// intrinsics onto wasm SIMD.
#if defined(__x86_64__) || defined(__i386__) || (defined(__EMSCRIPTEN__) && defined(__SSE2__))
#define ZELVO_X86 1
#include "blit_sse2_rows.h"
#else
#define ZELVO_X86 0
#endif

namespace zelvo::draw {

BodySet ScalarBodies()
{
    return {MaskedRows<MaskedScalar>, ForEachRow<AlphaScalar>, ForEachRow<AdditiveScalar>, FillScalar};
}

BodySet Sse2Bodies()
{
#if ZELVO_X86
    return {MaskedRows<MaskedSse2>, ForEachRow<AlphaSse2>, ForEachRow<AdditiveSse2>, FillSse2};
#else
    return ScalarBodies();
#endif
}

bool BodiesSupported(Bodies bodies)
{
    switch (bodies) {
    case Bodies::SCALAR: return true;
#if ZELVO_X86
    case Bodies::SSE2: return true; // part of every x86-64 processor (and of a -msimd128 wasm build)
    case Bodies::AVX2:
#if defined(__x86_64__)
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    case Bodies::AVX512:
#if defined(__x86_64__)
        __builtin_cpu_init();
        return Avx512Built() && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx2");
#else
        return false;
#endif
#endif
    default: return false;
    }
}

Bodies BestBodies()
{
    if (BodiesSupported(Bodies::AVX512)) return Bodies::AVX512;
    if (BodiesSupported(Bodies::AVX2)) return Bodies::AVX2;
    if (BodiesSupported(Bodies::SSE2)) return Bodies::SSE2;
    return Bodies::SCALAR;
}

namespace {

BodySet SetFor(Bodies kind)
{
    switch (kind) {
    case Bodies::AVX512: return Avx512Bodies();
    case Bodies::AVX2: return Avx2Bodies();
    case Bodies::SSE2: return Sse2Bodies();
    default: return ScalarBodies();
    }
}

Bodies activeKind = BestBodies();

} // namespace

BodySet activeBodySet = SetFor(activeKind);

bool UseBodies(Bodies bodies)
{
    if (!BodiesSupported(bodies)) return false;
    activeKind = bodies;
    activeBodySet = SetFor(bodies);
    return true;
}

Bodies ActiveBodies()
{
    return activeKind;
}

const char* BodiesName(Bodies bodies)
{
    switch (bodies) {
    case Bodies::SCALAR: return "scalar";
    case Bodies::SSE2: return "sse2";
    case Bodies::AVX2: return "avx2";
    case Bodies::AVX512: return "avx512";
    }
    return "?";
}

} // namespace zelvo::draw
