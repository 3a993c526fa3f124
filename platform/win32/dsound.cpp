// DirectSound on the virtual desktop.
//
// What it gives: DirectSoundCreate for the default device (a device GUID fails with
// DSERR_NODRIVER), no aggregation; IDirectSound::SetCooperativeLevel with an existing window
// and one of the four documented levels; CreateSoundBuffer for secondary buffers
// (sound_buffers.cpp); Release with reference counts. The calls whose results the engine tests
// ask the fault plan first ("DirectSoundCreate", "IDirectSound::SetCooperativeLevel",
// "IDirectSound::CreateSoundBuffer").
//
// The first DirectSoundCreate opens the device's audio: from then on the device pulls the
// mixer (mixer.h). A device without sound still takes the object; its mixer runs unheard.
// Buffers live on until their own Release, even after the object's.
//
// What it leaves out: the primary buffer and its format, speaker configuration and device
// enumeration.
#include <dsound.h>

#include <string>

#include <platform/desktop/desktop.h>
#include <platform/testing/faults.h>
#include <platform/desktop/mixer.h>
#include <platform/win32/sound_buffers.h>
#include <platform/desktop/surfaces.h>

namespace zelvo::platform {

namespace {

constexpr HRESULT NO_AGGREGATION = static_cast<HRESULT>(0x80040110u); // CLASS_E_NOAGGREGATION

class DirectSoundObject final : public IDirectSound {
public:
    // One more reference.
    ULONG AddRef() override { return ++refs_; }

    // One reference fewer; the last frees the object (its buffers live on).
    ULONG Release() override
    {
        CountCall(Operation::DirectSound_Release);
        const ULONG left = refs_ > 0 ? --refs_ : 0;
        DirectXEvents().push_back("Release DirectSound -> " + std::to_string(left));
        if (left == 0) delete this;
        return left;
    }

    // Any level from DSSCL_NORMAL to DSSCL_WRITEPRIMARY for a window that exists.
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override
    {
        if (HRESULT planned; Planned(Operation::DirectSound_SetCooperativeLevel, &planned)) return planned;
        if (!window || !TheDesktop().Find(window)) return DSERR_INVALIDPARAM;
        if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        level_ = level;
        return DS_OK;
    }

    // A secondary buffer (sound_buffers.h); primary buffers are not offered.
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override
    {
        return CreateSecondaryBuffer(description, buffer, outer);
    }

    // A second buffer over another's samples (sound_buffers.h).
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override
    {
        return DuplicateBuffer(original, duplicate);
    }

private:
    ULONG refs_ = 1;
    DWORD level_ = 0;
};

} // namespace

} // namespace zelvo::platform

// The default device only (a device GUID fails with DSERR_NODRIVER); opens the device's audio once.
HRESULT WINAPI DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* directSound, LPUNKNOWN outer)
{
    using zelvo::platform::Operation;
    if (HRESULT planned; zelvo::platform::Planned(Operation::DirectSoundCreate, &planned)) return planned;
    if (!directSound) return DSERR_INVALIDPARAM;
    if (device) return DSERR_NODRIVER;
    if (outer) return zelvo::platform::NO_AGGREGATION;
    zelvo::platform::StartAudio();
    *directSound = new zelvo::platform::DirectSoundObject();
    return DS_OK;
}
