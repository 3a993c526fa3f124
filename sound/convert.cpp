// Sounds converted to another format (SetSoundFormat): samples read as 16-bit, channels mixed
// (stereo to mono: the mean, truncated toward zero) or doubled, resampled by linear
// interpolation between neighbouring frames (in 32.32 fixed point: the same frames on every
// processor), and written as 8-bit (rounded, clipped) or 16-bit samples.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <engine/rerev.h>

#include "soundx.h"

namespace {

int32_t SampleAt(const SoundX& sound, int64_t frame, int32_t channel)
{
    const int64_t at = frame * sound.channels + channel;
    if (sound.sampleBits == 8) return (static_cast<int32_t>(sound.data[at]) - 128) * 256;
    return static_cast<int16_t>(sound.data[2 * at] | sound.data[2 * at + 1] << 8);
}

} // namespace

void ConvertSound(SoundX* sound, int32_t rate, int32_t bits, int32_t channels)
{
    if (!sound || !sound->data || sound->frameCount <= 0 || sound->sampleRate <= 0) return;
    if (sound->sampleRate == rate && sound->sampleBits == bits && sound->channels == channels) return;
    if ((sound->sampleBits != 8 && sound->sampleBits != 16) || (sound->channels != 1 && sound->channels != 2)) return;
    const int64_t inFrames = sound->frameCount;
    // Frames after: the same length of time, at least one.
    const int64_t outFrames = std::max<int64_t>(1, (inFrames * rate + sound->sampleRate / 2) / sound->sampleRate);
    const int64_t outBytes = outFrames * channels * (bits / 8);
    if (outBytes > INT32_MAX) {
        debugLog.Write("ConvertSound: the sound would not fit 2 GiB in the chosen format - left as it was.\n", "");
        return;
    }
    uint8_t* out = new (std::nothrow) uint8_t[static_cast<size_t>(outBytes)];
    if (!out) {
        debugLog.Write("ConvertSound: no memory for the converted sound - left as it was.\n", "");
        return;
    }
    // The source position of output frame j is j x inRate / outRate, in 32.32 fixed point.
    const uint64_t step = (static_cast<uint64_t>(sound->sampleRate) << 32) / static_cast<uint64_t>(rate);
    uint64_t position = 0;
    for (int64_t j = 0; j < outFrames; ++j, position += step) {
        const int64_t i = std::min<int64_t>(static_cast<int64_t>(position >> 32), inFrames - 1);
        const int64_t next = std::min<int64_t>(i + 1, inFrames - 1);
        const int64_t fraction = static_cast<int64_t>(position & 0xFFFFFFFFu);
        int32_t frame[2];
        for (int32_t c = 0; c < 2; ++c) {
            const int32_t from = std::min<int32_t>(c, sound->channels - 1);
            const int64_t a = SampleAt(*sound, i, from), b = SampleAt(*sound, next, from);
            frame[c] = static_cast<int32_t>(a + (((b - a) * fraction) >> 32));
        }
        int32_t values[2] = {frame[0], frame[1]};
        if (channels == 1) values[0] = sound->channels == 2 ? (frame[0] + frame[1]) / 2 : frame[0];
        for (int32_t c = 0; c < channels; ++c) {
            const int64_t at = j * channels + c;
            if (bits == 8) {
                out[at] = static_cast<uint8_t>(std::clamp((values[c] + 128) >> 8, -128, 127) + 128);
            } else {
                const uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(values[c], -32768, 32767)));
                out[2 * at] = static_cast<uint8_t>(v);
                out[2 * at + 1] = static_cast<uint8_t>(v >> 8);
            }
        }
    }
    delete[] sound->data;
    sound->data = out;
    sound->sampleRate = rate;
    sound->sampleBits = static_cast<uint16_t>(bits);
    sound->channels = static_cast<uint16_t>(channels);
    sound->frameCount = static_cast<int32_t>(outFrames);
    sound->byteCount = static_cast<int32_t>(outBytes);
    sound->duration = static_cast<float>(outFrames) / static_cast<float>(rate);
    sound->dirty = true;
}

void ConvertToChosenFormat(SoundX* sound)
{
    if (Zelvo.chosenRate != 0) ConvertSound(sound, Zelvo.chosenRate, Zelvo.chosenBits, Zelvo.chosenChannels);
}
