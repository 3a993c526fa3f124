// dsound.h: the part of DirectSound that Zelvo calls, declared by us for systems that are not
// Windows. Names, structure layouts and values follow the DirectX SDK's DirectSound reference.
// The objects themselves live in platform/.
//
// On Windows this folder is not on the include path: the system's dsound.h serves the same
// engine code.
#ifndef ZELVO_PLATFORM_DSOUND_H
#define ZELVO_PLATFORM_DSOUND_H

#include "windows.h"

struct IDirectSound;
struct IDirectSoundBuffer;
typedef IDirectSound* LPDIRECTSOUND;
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

#endif
