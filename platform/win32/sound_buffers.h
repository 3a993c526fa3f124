// sound_buffers.h: DirectSound's secondary buffers, made by IDirectSound::CreateSoundBuffer.
#ifndef ZELVO_PLATFORM_SOUND_BUFFERS_H
#define ZELVO_PLATFORM_SOUND_BUFFERS_H

#include <dsound.h>

namespace zelvo::platform {

// The checks and the buffer of IDirectSound::CreateSoundBuffer (see sound_buffers.cpp).
HRESULT CreateSecondaryBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer);

// IDirectSound::DuplicateSoundBuffer: a second buffer over the same samples, with its own play
// position and settings; DSERR_INVALIDPARAM for a buffer that is not one of ours.
HRESULT DuplicateBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate);

} // namespace zelvo::platform

#endif
