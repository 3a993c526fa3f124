// Looping sounds and the question whether a sound still plays: DirectSound's looping play
// (DSBPLAY_LOOPING) and the buffer's status (DSBSTATUS_PLAYING), on the same playback buffer
// SoundPlay uses, so SoundStop, SoundRewind and SoundPlay work on a looping sound as on any.
#include <engine/rerev.h>

#include "soundx.h"

namespace {

LPDIRECTSOUNDBUFFER BufferOf(SoundX* sound)
{
    const int32_t index = sound->bufferIndex;
    if (index < 0 || index >= Zelvo.soundCount || !Zelvo.soundBuffers) return nullptr;
    return Zelvo.soundBuffers[index];
}

} // namespace

void RerEV::SoundLoop(SoundX* sound)
{
    if (!sound) return;
    if (sound->NeedsUpload()) SoundUpload(sound);
    LPDIRECTSOUNDBUFFER buffer = BufferOf(sound);
    if (!buffer) return;
    buffer->SetCurrentPosition(0);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
}

void RerEV::SoundLoop(SoundX* sound, float volume, float pan)
{
    if (!sound) return;
    if (sound->NeedsUpload()) SoundUpload(sound);
    LPDIRECTSOUNDBUFFER buffer = BufferOf(sound);
    if (!buffer) return;
    buffer->SetCurrentPosition(0);
    SetVolumeAndPan(buffer, volume, pan); // the scale SoundPlay uses
    buffer->Play(0, 0, DSBPLAY_LOOPING);
}

bool RerEV::SoundPlaying(SoundX* sound)
{
    if (!sound || sound->bufferIndex < 0) return false;
    LPDIRECTSOUNDBUFFER buffer = BufferOf(sound);
    if (!buffer) return false;
    // Any voice SoundPlayVoice started counts too.
    if (ExtraVoicePlaying(sound)) return true;
    DWORD status = 0;
    if (buffer->GetStatus(&status) != DS_OK) return false;
    return (status & DSBSTATUS_PLAYING) != 0;
}
