// The sound object: construction, its sample block, Shorten. The WAV reader is in wav_reader.cpp.
#include "soundx.h"

#include <algorithm>
#include <cstring>

SoundX::SoundX()
{
    sampleRate = 0;
    sampleBits = 0;
    channels = 0; // the first load sets it; 0 until then rather than whatever memory held
    duration = 0.0f;
    frameCount = 0;
    byteCount = 0;
    data = nullptr;
    bufferIndex = -1;
    dirty = true;
}

SoundX::~SoundX()
{
    delete[] data;
    data = nullptr;
}

void SoundX::Shorten(float seconds)
{
    if (!data) return;
    if (!(duration > seconds)) return; // equal, shorter or not comparable: only ever shortened
    if (!(seconds >= 0.0f)) return;    // a negative length has no frames to keep

    const float product = static_cast<float>(static_cast<uint32_t>(sampleRate)) * seconds;
    // A product rounded past the sound's length still keeps no more than the sound has.
    int32_t frames = product < static_cast<float>(frameCount) ? static_cast<int32_t>(product) : frameCount;
    frames = std::clamp(frames, 0, std::max(frameCount, 0));
    int64_t bytes = static_cast<int64_t>(sampleBits / 8) * channels * frames;
    bytes = std::clamp<int64_t>(bytes, 0, std::max(byteCount, 0));

    uint8_t* shorter = new uint8_t[static_cast<size_t>(bytes)];
    memcpy(shorter, data, static_cast<size_t>(bytes));
    delete[] data;
    data = shorter;
    byteCount = static_cast<int32_t>(bytes);
    frameCount = frames;
    duration = seconds;
    dirty = true;
}

bool SoundX::NeedsUpload()
{
    return bufferIndex == -1 || dirty;
}
