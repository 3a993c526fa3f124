// pcm_format.h: the WAVEFORMATEX of plain PCM samples, for tests and benchmarks that make
// sound buffers.
#ifndef ZELVO_TESTS_SUPPORT_PCM_FORMAT_H
#define ZELVO_TESTS_SUPPORT_PCM_FORMAT_H

#include <dsound.h>

inline WAVEFORMATEX PcmFormat(DWORD rate, WORD bits, WORD channels)
{
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

#endif
