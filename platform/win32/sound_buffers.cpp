// DirectSound's secondary buffers: plain memory played by the mixer (mixer.h).
//
// IDirectSound::CreateSoundBuffer: secondary buffers only. The description must have
// dwSize = sizeof(DSBUFFERDESC), dwReserved 0 and a PCM format of 8 or 16 bits, 1 or 2
// channels, nBlockAlign = channels x bits / 8, nAvgBytesPerSec = rate x nBlockAlign and a rate
// of DSBFREQUENCY_MIN..DSBFREQUENCY_MAX (100..200000); the size must be DSBSIZE_MIN..
// DSBSIZE_MAX bytes. Flags we do not offer (primary buffer, hardware mixing, 3D, effects,
// position notification) fail with DSERR_UNSUPPORTED or DSERR_CONTROLUNAVAIL; unknown flags
// and the other faults with DSERR_INVALIDPARAM, formats with DSERR_BADFORMAT. A new buffer
// holds silence, at full volume, centred, at its format's rate, stopped at position 0.
//
// IDirectSoundBuffer: Lock gives one region, or two when the range wraps past the end; what
// is written there takes effect at Unlock (the mixer never sees a half-written lock). One
// lock at a time: a second Lock before Unlock is DSERR_INVALIDCALL. A lost buffer stops and
// answers DSERR_BUFFERLOST to Lock and Play until Restore; buffers are lost only through the
// fault plan (a planned DSERR_BUFFERLOST from Lock), and keep their samples. Volume, pan and
// frequency need their DSBCAPS_CTRL* flag (else DSERR_CONTROLUNAVAIL) and values in range
// (else DSERR_INVALIDPARAM, the setting unchanged). The play and write cursors are the same:
// the mixer reads the buffer directly. A buffer that plays once stops at its end and goes
// back to position 0. Left out: notifications, 3D, effects, GetFormat, SetFormat, Initialize.
#include <platform/win32/sound_buffers.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include <platform/testing/faults.h>
#include <platform/desktop/mixer.h>

namespace zelvo::platform {

namespace {

constexpr DWORD KNOWN_FLAGS = DSBCAPS_PRIMARYBUFFER | DSBCAPS_STATIC | DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE |
                              DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                              DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLFX | DSBCAPS_STICKYFOCUS |
                              DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2 |
                              DSBCAPS_MUTE3DATMAXDISTANCE | DSBCAPS_LOCDEFER;
constexpr DWORD NOT_OFFERED = DSBCAPS_LOCHARDWARE | DSBCAPS_CTRL3D | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLFX |
                              DSBCAPS_MUTE3DATMAXDISTANCE;

class SoundBuffer final : public IDirectSoundBuffer {
public:
    SoundBuffer(const WAVEFORMATEX& format, DWORD flags, std::vector<uint8_t>&& bytes) : flags_(flags)
    {
        voice_.bits = format.wBitsPerSample;
        voice_.channels = format.nChannels;
        voice_.rate = format.nSamplesPerSec;
        voice_.blockAlign = format.nBlockAlign;
        *voice_.bytes = std::move(bytes);
        voice_.frames = static_cast<uint32_t>(voice_.bytes->size() / voice_.blockAlign);
        voice_.frequency = voice_.rate;
        Mixer& mixer = TheMixer();
        std::lock_guard<std::mutex> guard(mixer.lock);
        mixer.Add(&voice_);
    }

    // IDirectSound::DuplicateSoundBuffer's buffer: the same format, flags and samples (shared:
    // what is written through either is heard from both), the original's volume, pan and
    // frequency, stopped at position 0.
    explicit SoundBuffer(SoundBuffer& original) : flags_(original.flags_)
    {
        Mixer& mixer = TheMixer();
        std::lock_guard<std::mutex> guard(mixer.lock);
        const Voice& from = original.voice_;
        voice_.bits = from.bits;
        voice_.channels = from.channels;
        voice_.rate = from.rate;
        voice_.blockAlign = from.blockAlign;
        voice_.bytes = from.bytes;
        voice_.frames = from.frames;
        voice_.frequency = from.frequency;
        voice_.volume = from.volume;
        voice_.pan = from.pan;
        UpdateGains(voice_);
        mixer.Add(&voice_);
    }

    // One more reference.
    ULONG AddRef() override { return ++references_; }

    // One reference fewer; the last takes the buffer out of the mixer and frees it.
    ULONG Release() override
    {
        if (--references_ > 0) return references_;
        {
            Mixer& mixer = TheMixer();
            std::lock_guard<std::mutex> guard(mixer.lock);
            mixer.Remove(&voice_);
        }
        delete this;
        return 0;
    }

    // The creation flags (always in software) and the size; DSERR_INVALIDPARAM for a wrong dwSize.
    HRESULT GetCaps(LPDSBCAPS caps) override
    {
        HRESULT planned;
        if (Planned(Operation::SoundBuffer_GetCaps, &planned)) return planned;
        if (!caps || caps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
        caps->dwFlags = (flags_ & ~DSBCAPS_LOCDEFER) | DSBCAPS_LOCSOFTWARE;
        caps->dwBufferBytes = Size();
        caps->dwUnlockTransferRate = 0;
        caps->dwPlayCpuOverhead = 0;
        return DS_OK;
    }

    // Both cursors at the mixer's play position, in bytes: nothing is ahead of it in a software mixer.
    HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override
    {
        HRESULT planned;
        if (Planned(Operation::SoundBuffer_GetCurrentPosition, &planned)) return planned;
        const DWORD position = WithVoice([](Voice& v) { return static_cast<DWORD>((v.position >> 32) * v.blockAlign); });
        if (playCursor) *playCursor = position;
        if (writeCursor) *writeCursor = position;
        return DS_OK;
    }

    // The playing rate; DSERR_CONTROLUNAVAIL without DSBCAPS_CTRLFREQUENCY.
    HRESULT GetFrequency(LPDWORD frequency) override
    {
        if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        if (!frequency) return DSERR_INVALIDPARAM;
        *frequency = WithVoice([](Voice& v) { return v.frequency; });
        return DS_OK;
    }

    // The pan; DSERR_CONTROLUNAVAIL without DSBCAPS_CTRLPAN.
    HRESULT GetPan(LPLONG pan) override
    {
        if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (!pan) return DSERR_INVALIDPARAM;
        *pan = WithVoice([](Voice& v) { return v.pan; });
        return DS_OK;
    }

    // DSBSTATUS_PLAYING, _LOOPING and _BUFFERLOST as they stand.
    HRESULT GetStatus(LPDWORD status) override
    {
        if (!status) return DSERR_INVALIDPARAM;
        *status = WithVoice([](Voice& v) {
            DWORD s = 0;
            if (v.playing) s |= DSBSTATUS_PLAYING;
            if (v.playing && v.looping) s |= DSBSTATUS_LOOPING;
            if (v.lost) s |= DSBSTATUS_BUFFERLOST;
            return s;
        });
        return DS_OK;
    }

    // The volume; DSERR_CONTROLUNAVAIL without DSBCAPS_CTRLVOLUME.
    HRESULT GetVolume(LPLONG volume) override
    {
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (!volume) return DSERR_INVALIDPARAM;
        *volume = WithVoice([](Voice& v) { return v.volume; });
        return DS_OK;
    }

// A copy of the region to write (two parts when it wraps and audio2 is given); one lock at a time.
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD audioBytes1, LPVOID* audio2,
                 LPDWORD audioBytes2, DWORD flags) override
    {
        HRESULT planned;
        if (Planned(Operation::SoundBuffer_Lock, &planned)) {
            if (planned == DSERR_BUFFERLOST) Lose();
            return planned;
        }
        if (!audio1 || !audioBytes1) return DSERR_INVALIDPARAM;
        if (flags & ~static_cast<DWORD>(DSBLOCK_FROMWRITECURSOR | DSBLOCK_ENTIREBUFFER)) return DSERR_INVALIDPARAM;
        if (locked_) return DSERR_INVALIDCALL;
        const DWORD size = Size();
        Mixer& mixer = TheMixer();
        std::lock_guard<std::mutex> guard(mixer.lock);
        if (voice_.lost) return DSERR_BUFFERLOST;
        if (flags & DSBLOCK_FROMWRITECURSOR) offset = static_cast<DWORD>((voice_.position >> 32) * voice_.blockAlign);
        if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        // Without a second pointer the lock does not wrap: only the part up to the end is given.
        const DWORD first = std::min<DWORD>(bytes, size - offset);
        const DWORD second = audio2 ? bytes - first : 0;
        staging_.assign(voice_.bytes->begin() + offset, voice_.bytes->begin() + offset + first);
        staging_.insert(staging_.end(), voice_.bytes->begin(), voice_.bytes->begin() + second);
        lockOffset_ = offset;
        lockFirst_ = first;
        lockSecond_ = second;
        locked_ = true;
        *audio1 = staging_.data();
        *audioBytes1 = first;
        if (audio2) *audio2 = second ? staging_.data() + first : nullptr;
        if (audioBytes2) *audioBytes2 = second;
        return DS_OK;
    }

    // Plays from the current position, once or looping (DSBPLAY_LOOPING); DSERR_BUFFERLOST when lost.
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override
    {
        HRESULT planned;
        if (Planned(Operation::SoundBuffer_Play, &planned)) return planned;
        if (reserved != 0 || flags & ~static_cast<DWORD>(DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
        if (priority != 0 && !(flags_ & DSBCAPS_LOCDEFER)) return DSERR_INVALIDPARAM;
        Mixer& mixer = TheMixer();
        std::lock_guard<std::mutex> guard(mixer.lock);
        if (voice_.lost) return DSERR_BUFFERLOST;
        voice_.playing = true;
        voice_.looping = (flags & DSBPLAY_LOOPING) != 0;
        return DS_OK;
    }

    // A lost buffer is usable again, its samples kept.
    HRESULT Restore() override
    {
        HRESULT planned;
        if (Planned(Operation::SoundBuffer_Restore, &planned)) return planned;
        WithVoice([](Voice& v) { return v.lost = false; });
        return DS_OK;
    }

    // Moves the play position to the frame holding the byte; DSERR_INVALIDPARAM beyond the end.
    HRESULT SetCurrentPosition(DWORD newPosition) override
    {
        HRESULT planned;
        if (Planned(Operation::SoundBuffer_SetCurrentPosition, &planned)) return planned;
        if (newPosition >= Size()) return DSERR_INVALIDPARAM;
        WithVoice([newPosition](Voice& v) { return v.position = static_cast<uint64_t>(newPosition / v.blockAlign) << 32; });
        return DS_OK;
    }

    // A rate from DSBFREQUENCY_MIN to _MAX, or DSBFREQUENCY_ORIGINAL for the format's own.
    HRESULT SetFrequency(DWORD frequency) override
    {
        HRESULT planned;
        if (Planned(Operation::SoundBuffer_SetFrequency, &planned)) return planned;
        if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
            return DSERR_INVALIDPARAM;
        WithVoice([frequency](Voice& v) { return v.frequency = frequency == DSBFREQUENCY_ORIGINAL ? v.rate : frequency; });
        return DS_OK;
    }

    // A pan from DSBPAN_LEFT to DSBPAN_RIGHT, in hundredths of a decibel.
    HRESULT SetPan(LONG pan) override
    {
        HRESULT planned;
        if (Planned(Operation::SoundBuffer_SetPan, &planned)) return planned;
        if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        WithVoice([pan](Voice& v) {
            v.pan = pan;
            UpdateGains(v);
            return 0;
        });
        return DS_OK;
    }

    // An attenuation from DSBVOLUME_MIN to DSBVOLUME_MAX, in hundredths of a decibel.
    HRESULT SetVolume(LONG volume) override
    {
        HRESULT planned;
        if (Planned(Operation::SoundBuffer_SetVolume, &planned)) return planned;
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        WithVoice([volume](Voice& v) {
            v.volume = volume;
            UpdateGains(v);
            return 0;
        });
        return DS_OK;
    }

    // Stops where it is; Play goes on from there.
    HRESULT Stop() override
    {
        HRESULT planned;
        if (Planned(Operation::SoundBuffer_Stop, &planned)) return planned;
        WithVoice([](Voice& v) { return v.playing = false; });
        return DS_OK;
    }

    // Writes back what was written of the locked regions; DSERR_INVALIDPARAM for pointers or sizes not of the lock.
    HRESULT Unlock(LPVOID audio1, DWORD audioBytes1, LPVOID audio2, DWORD audioBytes2) override
    {
        HRESULT planned;
        if (Planned(Operation::SoundBuffer_Unlock, &planned)) return planned;
        if (!locked_) return DSERR_INVALIDCALL;
        uint8_t* region1 = staging_.data();
        uint8_t* region2 = lockSecond_ ? staging_.data() + lockFirst_ : nullptr;
        if (audio1 != region1 || audioBytes1 > lockFirst_) return DSERR_INVALIDPARAM;
        if ((audio2 && audio2 != region2) || (!audio2 && audioBytes2 != 0) || audioBytes2 > lockSecond_)
            return DSERR_INVALIDPARAM;
        Mixer& mixer = TheMixer();
        std::lock_guard<std::mutex> guard(mixer.lock);
        std::copy(region1, region1 + audioBytes1, voice_.bytes->begin() + lockOffset_);
        if (audioBytes2) std::copy(region2, region2 + audioBytes2, voice_.bytes->begin());
        locked_ = false;
        return DS_OK;
    }

private:
    ~SoundBuffer() = default;

    DWORD Size() const { return static_cast<DWORD>(voice_.bytes->size()); } // fixed at creation

    // Runs f on the voice with the mixer's lock held.
    template <class F>
    auto WithVoice(F f) -> decltype(f(std::declval<Voice&>()))
    {
        Mixer& mixer = TheMixer();
        std::lock_guard<std::mutex> guard(mixer.lock);
        return f(voice_);
    }

    void Lose()
    {
        WithVoice([](Voice& v) {
            v.playing = false;
            return v.lost = true;
        });
    }

    Voice voice_;  // guarded by the mixer's lock
    const DWORD flags_;
    ULONG references_ = 1;
    // The open lock (main thread only).
    bool locked_ = false;
    std::vector<uint8_t> staging_;
    DWORD lockOffset_ = 0, lockFirst_ = 0, lockSecond_ = 0;
};

HRESULT CheckFormat(const WAVEFORMATEX& format)
{
    if (format.wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
    if (format.nChannels != 1 && format.nChannels != 2) return DSERR_BADFORMAT;
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return DSERR_BADFORMAT;
    if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8) return DSERR_BADFORMAT;
    if (format.nSamplesPerSec < DSBFREQUENCY_MIN || format.nSamplesPerSec > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
    if (format.nAvgBytesPerSec != format.nSamplesPerSec * format.nBlockAlign) return DSERR_BADFORMAT;
    return DS_OK;
}

} // namespace

HRESULT DuplicateBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate)
{
    if (!duplicate) return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    SoundBuffer* ours = dynamic_cast<SoundBuffer*>(original);
    if (!ours) return DSERR_INVALIDPARAM;
    *duplicate = new (std::nothrow) SoundBuffer(*ours);
    return *duplicate ? DS_OK : DSERR_OUTOFMEMORY;
}

HRESULT CreateSecondaryBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer)
{
    HRESULT planned;
    if (Planned(Operation::DirectSound_CreateSoundBuffer, &planned)) {
        if (buffer) *buffer = nullptr;
        return planned;
    }
    if (!description || !buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (description->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
    const DWORD flags = description->dwFlags;
    if (flags & ~KNOWN_FLAGS) return DSERR_INVALIDPARAM;
    if ((flags & DSBCAPS_LOCHARDWARE) && (flags & DSBCAPS_LOCSOFTWARE)) return DSERR_INVALIDPARAM;
    if (flags & DSBCAPS_PRIMARYBUFFER) return DSERR_UNSUPPORTED;
    if (flags & NOT_OFFERED) return DSERR_CONTROLUNAVAIL;
    if (description->dwReserved != 0 || !description->lpwfxFormat) return DSERR_INVALIDPARAM;
    const WAVEFORMATEX format = *description->lpwfxFormat;
    const HRESULT formatResult = CheckFormat(format);
    if (formatResult != DS_OK) return formatResult;
    const DWORD size = description->dwBufferBytes;
    if (size < DSBSIZE_MIN || size > DSBSIZE_MAX) return DSERR_INVALIDPARAM;

    std::vector<uint8_t> bytes;
    try {
        bytes.assign(size, format.wBitsPerSample == 8 ? 0x80 : 0x00); // silence
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    *buffer = new SoundBuffer(format, flags, std::move(bytes));
    return DS_OK;
}

} // namespace zelvo::platform
