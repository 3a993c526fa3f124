// dsound.h: the part of DirectSound that Zelvo calls, declared by us for systems that are not
// Windows. Names, structure layouts and values follow the DirectX SDK's DirectSound reference
// ("DirectSound Return Values", "IDirectSound::SetCooperativeLevel"). The objects themselves
// live in platform/dsound.cpp, which says what each call gives and leaves out.
//
//   LPDIRECTSOUND ds;
//   if (DirectSoundCreate(nullptr, &ds, nullptr) == DS_OK)
//       ds->SetCooperativeLevel(window, DSSCL_NORMAL);
//
// So far: the DirectSound object and its cooperative level. Sound buffers join the interface
// below (CreateSoundBuffer, IDirectSoundBuffer) with the mixer.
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

// ---- Cooperative levels (DSSCL_*) ---------------------------------------------------------
#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

// ---- Return values ------------------------------------------------------------------------
#define DS_OK ((HRESULT)0)
#define DSERR_ALLOCATED ((HRESULT)0x8878000Au)
#define DSERR_CONTROLUNAVAIL ((HRESULT)0x8878001Eu)
#define DSERR_INVALIDPARAM ((HRESULT)0x80070057u)
#define DSERR_INVALIDCALL ((HRESULT)0x88780032u)
#define DSERR_GENERIC ((HRESULT)0x80004005u)
#define DSERR_PRIOLEVELNEEDED ((HRESULT)0x88780046u)
#define DSERR_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define DSERR_BADFORMAT ((HRESULT)0x88780064u)
#define DSERR_UNSUPPORTED ((HRESULT)0x80004001u)
#define DSERR_NODRIVER ((HRESULT)0x88780078u)
#define DSERR_ALREADYINITIALIZED ((HRESULT)0x88780082u)
#define DSERR_NOAGGREGATION ((HRESULT)0x80040110u)
#define DSERR_BUFFERLOST ((HRESULT)0x88780096u)
#define DSERR_OTHERAPPHASPRIO ((HRESULT)0x887800A0u)
#define DSERR_UNINITIALIZED ((HRESULT)0x887800AAu)

// ---- Interfaces ---------------------------------------------------------------------------
struct IDirectSound : IUnknown {
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;

protected:
    ~IDirectSound() = default;
};

// ---- Calls --------------------------------------------------------------------------------
HRESULT WINAPI DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* directSound, LPUNKNOWN outer);

#endif
