// pcm_samples.h: one WAV sample of PCM or floating point made a 16-bit sample, as LoadWav keeps
// it; shared by the WAV reader and the music that streams WAV files, so a file sounds the same
// loaded whole and streamed.
#ifndef ZELVO_SOUND_PCM_SAMPLES_H
#define ZELVO_SOUND_PCM_SAMPLES_H

#include <cmath>
#include <cstdint>
#include <cstring>

namespace pcm {

// A 32-bit signed sample rounded to 16 bits, the top clipped (as sox rounds).
inline int16_t Round32To16(int32_t v)
{
    if (v > INT32_MAX - 0x8000) return INT16_MAX;
    return static_cast<int16_t>((static_cast<int64_t>(v) + 0x8000) >> 16);
}

// Floating point times 32768, rounded and clipped; NaN gives the lowest.
inline int16_t FloatTo16(double v)
{
    const double scaled = std::nearbyint(v * 32768.0);
    if (!(scaled > -32768.0)) return v > 0 ? INT16_MAX : INT16_MIN;
    if (scaled > 32767.0) return INT16_MAX;
    return static_cast<int16_t>(scaled);
}

inline uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// A little-endian float of 4 or 8 bytes as a 16-bit sample.
inline int16_t FloatSampleTo16(const uint8_t* s, int32_t bytes)
{
    if (bytes == 4) {
        const uint32_t raw = Le32(s);
        float x;
        memcpy(&x, &raw, 4);
        return FloatTo16(x);
    }
    const uint64_t raw = Le32(s) | uint64_t{Le32(s + 4)} << 32;
    double x;
    memcpy(&x, &raw, 8);
    return FloatTo16(x);
}

// Integer PCM of 16 to 32 bits, little-endian, in `bytes` bytes (the sample's own, or its
// container's): its top 32 bits, then 16.
inline int16_t IntegerSampleTo16(const uint8_t* s, int32_t bytes)
{
    uint32_t wide = 0;
    for (int32_t k = 0; k < bytes && k < 4; ++k) wide |= static_cast<uint32_t>(s[bytes - 1 - k]) << (24 - 8 * k);
    return Round32To16(static_cast<int32_t>(wide));
}

} // namespace pcm

#endif
