// Sound playback: one DirectSound buffer per registered sound, all in one shared format.
//
// A sound is registered (SoundAdd) by its first SoundPlay or SoundRewind: the first sound
// that gets a buffer fixes the shared format, every later one is compared with it (one SOUNDMATCH_FAILED report
// per differing value) and gets a buffer in the shared format all the same, of frameCount
// frames. Its samples are copied in (SoundUpload) then and whenever LoadWav or Shorten
// changed them; a buffer's length never changes, so a sound that no longer fits it is
// reported (SOUNDBUFLEN_FAILED).
//
// What the upload does where the two disagree: it copies only what fits both the locked
// region and the sound's samples, and fills the rest of the buffer with silence, so a
// shortened sound does not play the tail of its old samples. After capabilities that cannot
// be read, or a lock that still fails, nothing is copied and the sound stays dirty, so its
// next play tries again. A lock that fails with a result without a code of its own leaves
// SOUNDLOCK_FAIL. Each report's debug.txt line names the DirectSound call and its result. A
// sound whose buffer could not be created stays registered without one; later calls skip it.
//
// The buffers and the DirectSound object are released at process exit (ReleaseSoundList).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

#include <engine/rerev.h>

#include "music.h"
#include "soundx.h"

namespace {

// The playback buffer of a registered sound, or null.
LPDIRECTSOUNDBUFFER BufferOf(SoundX* sound)
{
    const int32_t index = sound->bufferIndex;
    if (index < 0 || index >= Zelvo.soundCount || !Zelvo.soundBuffers) return nullptr;
    return Zelvo.soundBuffers[index];
}

// Truncation toward zero; values beyond 32 bits (and NaN) become a value the platform refuses
// rather than an undefined conversion.
int32_t TruncateToInt32(double value)
{
    if (std::isnan(value)) return std::numeric_limits<int32_t>::min();
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The voices SoundPlayVoice added to sounds, by buffer index: up to three duplicates of the
// sound's own buffer, and when each of the four last started. Never destroyed: the release at
// exit runs after static objects may be gone.
struct VoiceSet {
    LPDIRECTSOUNDBUFFER extra[MAX_SOUND_VOICES - 1] = {};
    uint64_t started[MAX_SOUND_VOICES] = {};
};
uint64_t voiceClock = 0;

std::map<int32_t, VoiceSet>& VoiceSets()
{
    static auto* sets = new std::map<int32_t, VoiceSet>;
    return *sets;
}

bool BufferPlaying(LPDIRECTSOUNDBUFFER buffer)
{
    DWORD status = 0;
    return buffer && buffer->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING) != 0;
}

} // namespace

void SetVolumeAndPan(IDirectSoundBuffer* buffer, float volume, float pan)
{
    buffer->SetVolume(TruncateToInt32(static_cast<double>(volume) * 5000.0 - 5000.0));
    buffer->SetPan(TruncateToInt32(static_cast<double>(pan) * 10000.0));
}

bool ExtraVoicePlaying(const SoundX* sound)
{
    const auto found = VoiceSets().find(sound->bufferIndex);
    if (found == VoiceSets().end()) return false;
    for (LPDIRECTSOUNDBUFFER extra : found->second.extra)
        if (BufferPlaying(extra)) return true;
    return false;
}

void ReleaseSoundList()
{
    ReleaseMusicBuffers();
    for (auto& entry : VoiceSets())
        for (LPDIRECTSOUNDBUFFER extra : entry.second.extra)
            if (extra) extra->Release();
    VoiceSets().clear();
    for (int32_t i = 0; i < Zelvo.soundCount; ++i) {
        if (Zelvo.soundBuffers[i]) Zelvo.soundBuffers[i]->Release();
    }
    delete[] Zelvo.sounds;
    delete[] Zelvo.soundBuffers;
    Zelvo.sounds = nullptr;
    Zelvo.soundBuffers = nullptr;
    Zelvo.soundCount = 0;
    Zelvo.soundCapacity = 0;
    Zelvo.soundRate = 0;
    Zelvo.chosenRate = 0;
    Zelvo.chosenBits = 0;
    Zelvo.chosenChannels = 0;
    Zelvo.soundBits = 0;
    Zelvo.soundChannels = 0;
    if (Zelvo.directSound) Zelvo.directSound->Release();
    Zelvo.directSound = nullptr;
}

void ReleaseSoundListAtExit()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    atexit(ReleaseSoundList);
}

int32_t RerEV::SoundAdd(SoundX* sound)
{
    if (soundCount == soundCapacity) {
        ReleaseSoundListAtExit();
        const int32_t capacity = soundCapacity + 10;
        SoundX** newSounds = new SoundX*[capacity];
        LPDIRECTSOUNDBUFFER* newBuffers = new LPDIRECTSOUNDBUFFER[capacity];
        std::copy(sounds, sounds + soundCount, newSounds);
        std::copy(soundBuffers, soundBuffers + soundCount, newBuffers);
        delete[] sounds;
        delete[] soundBuffers;
        sounds = newSounds;
        soundBuffers = newBuffers;
        soundCapacity = capacity;
    }
    sounds[soundCount] = sound;

    // The first sound that has a buffer fixes the shared format: one that got none plays in no
    // format, and must not keep every later sound from playing in its own.
    bool fixed = false;
    for (int32_t i = 0; i < soundCount; ++i) fixed = fixed || soundBuffers[i] != nullptr;
    // A chosen format: the sound is made of it first (a sound filled by other means than a
    // load), and it is the shared format.
    if (chosenRate != 0) {
        ConvertSound(sound, chosenRate, chosenBits, chosenChannels);
        soundRate = chosenRate;
        soundBits = chosenBits;
        soundChannels = chosenChannels;
        fixed = true;
    }
    if (!fixed) {
        soundChannels = sound->GetChannels();
        soundBits = sound->GetSampleBits();
        soundRate = sound->GetSampleRate();
    } else {
        if (sound->GetChannels() != soundChannels) RaiseError(SOUNDMATCH_FAILED);
        if (sound->GetSampleBits() != soundBits) RaiseError(SOUNDMATCH_FAILED);
        if (sound->GetSampleRate() != soundRate) RaiseError(SOUNDMATCH_FAILED);
    }
    soundBuffers[soundCount] = nullptr;

    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(soundChannels);
    format.nSamplesPerSec = static_cast<DWORD>(soundRate);
    format.wBitsPerSample = static_cast<WORD>(soundBits);
    format.nBlockAlign = static_cast<WORD>((soundBits / 8) * soundChannels);
    format.nAvgBytesPerSec = static_cast<DWORD>(soundRate) * format.nBlockAlign;
    format.cbSize = 0;

    // dwSize is the description's size in this program's layout (36 bytes in a 32-bit one).
    // A length beyond 32 bits is passed as the largest one, which the platform refuses.
    const int64_t bytes = static_cast<int64_t>(sound->GetFrameCount()) * format.nBlockAlign;
    DSBUFFERDESC description = {};
    description.dwSize = sizeof(DSBUFFERDESC);
    description.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    description.dwBufferBytes = static_cast<DWORD>(std::clamp<int64_t>(bytes, 0, 0xFFFFFFFF));
    description.dwReserved = 0;
    description.lpwfxFormat = &format;

    // Without a DirectSound object (sound played before the start) no buffer can be made.
    const HRESULT result = directSound
        ? directSound->CreateSoundBuffer(&description, &soundBuffers[soundCount], nullptr)
        : DSERR_UNINITIALIZED;
    if (result < 0) {
        soundBuffers[soundCount] = nullptr;
        if (directSound) RaiseError(SOUNDCREATE_FAILED, "IDirectSound::CreateSoundBuffer", result);
        else RaiseError(SOUNDCREATE_FAILED);
    }
    ++soundCount;
    return soundCount - 1;
}

void RerEV::SoundUpload(SoundX* sound)
{
    int32_t index = sound->bufferIndex;
    if (index == -1) {
        index = SoundAdd(sound);
        sound->SetBufferIndex(index);
    }
    LPDIRECTSOUNDBUFFER buffer = BufferOf(sound);
    if (!buffer) return;

    // Without the buffer's length there is nothing to compare or lock: one report, and the
    // sound stays dirty so that its next play tries again.
    DSBCAPS caps = {};
    caps.dwSize = sizeof(DSBCAPS);
    const HRESULT capsResult = buffer->GetCaps(&caps);
    if (capsResult != DS_OK) {
        RaiseError(SOUNDCAPS_FAILED, "IDirectSoundBuffer::GetCaps", capsResult);
        return;
    }

    const uint32_t frameBytes = static_cast<uint32_t>(sound->GetSampleBits() / 8) * sound->GetChannels();
    const uint32_t frames = frameBytes ? caps.dwBufferBytes / frameBytes : 0;
    if (frames != static_cast<uint32_t>(sound->GetFrameCount())) RaiseError(SOUNDBUFLEN_FAILED);

    LPVOID audio1 = nullptr, audio2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    HRESULT result = buffer->Lock(0, caps.dwBufferBytes, &audio1, &bytes1, &audio2, &bytes2, 0);
    for (int retries = 0; result == DSERR_BUFFERLOST && retries < 10; ++retries) {
        buffer->Restore();
        result = buffer->Lock(0, caps.dwBufferBytes, &audio1, &bytes1, &audio2, &bytes2, 0);
    }
    if (result != DS_OK) {
        if (startFailed) return;
        switch (result) {
        case DSERR_BUFFERLOST: status = SOUNDLOST_FAIL; break;
        case DSERR_INVALIDCALL: status = SOUNDINVALID_FAIL; break;
        case DSERR_INVALIDPARAM: status = SOUNDPARAM_FAIL; break; // E_INVALIDARG
        case DSERR_PRIOLEVELNEEDED: status = SOUNDPRIORITY_FAIL; break;
        default: status = SOUNDLOCK_FAIL; break; // not whatever an earlier report left
        }
        NoteFailure("IDirectSoundBuffer::Lock", result);
        ShowError();
        return;
    }

    const uint64_t sampleBytes = sound->GetSampleBits() <= 8 ? 1 : 2;
    const uint64_t wanted = static_cast<uint64_t>(frames) * sound->GetChannels() * sampleBytes;
    const uint64_t held = sound->GetData() ? static_cast<uint64_t>(std::max(sound->byteCount, 0)) : 0;
    uint64_t copied = std::min({wanted, static_cast<uint64_t>(bytes1), held});
    copied -= copied % sampleBytes;
    const uint8_t silence = soundBits == 8 ? 0x80 : 0x00;
    if (audio1) {
        memcpy(audio1, sound->GetData(), static_cast<size_t>(copied));
        memset(static_cast<uint8_t*>(audio1) + copied, silence, static_cast<size_t>(bytes1 - copied));
    }
    if (audio2) memset(audio2, silence, bytes2);

    const HRESULT unlocked = buffer->Unlock(audio1, bytes1, audio2, bytes2);
    if (unlocked != DS_OK)
        LogFailedCall("RerEV::SoundUpload: Unable to unlock the sound buffer.", "IDirectSoundBuffer::Unlock", unlocked);
    sound->SetDirty(false);
}

void RerEV::SoundPlay(SoundX* sound, int32_t resume)
{
    if (sound->NeedsUpload()) SoundUpload(sound);
    LPDIRECTSOUNDBUFFER buffer = BufferOf(sound);
    if (!buffer) return;
    if (resume == 0) buffer->SetCurrentPosition(0);
    buffer->Play(0, 0, 0);
}

void RerEV::SoundPlay(SoundX* sound, int32_t resume, float volume, float pan)
{
    if (sound->NeedsUpload()) SoundUpload(sound);
    LPDIRECTSOUNDBUFFER buffer = BufferOf(sound);
    if (!buffer) return;
    if (resume == 0) buffer->SetCurrentPosition(0);
    SetVolumeAndPan(buffer, volume, pan);
    buffer->Play(0, 0, 0);
}

// A sound's volume and pan changed while it plays (or for its next play), in SoundPlay's units;
// nothing for a sound that has no buffer yet.
void RerEV::SoundVolume(SoundX* sound, float volume, float pan)
{
    LPDIRECTSOUNDBUFFER buffer = BufferOf(sound);
    if (!buffer) return;
    SetVolumeAndPan(buffer, volume, pan);
}

void RerEV::SoundRewind(SoundX* sound)
{
    if (sound->NeedsUpload()) SoundUpload(sound);
    LPDIRECTSOUNDBUFFER buffer = BufferOf(sound);
    if (buffer) buffer->SetCurrentPosition(0);
}

int32_t RerEV::SetSoundFormat(int32_t rate, int32_t bits, int32_t channels)
{
    if (rate < DSBFREQUENCY_MIN || rate > DSBFREQUENCY_MAX || (bits != 8 && bits != 16) || (channels != 1 && channels != 2))
        return 0;
    for (int32_t i = 0; i < soundCount; ++i)
        if (soundBuffers[i]) return 0; // a sound has played: its format is fixed
    chosenRate = rate;
    chosenBits = bits;
    chosenChannels = channels;
    return 1;
}

// One more voice of the sound: a voice that is not playing (its own buffer first), else a new
// duplicate of its buffer while it has fewer than four, else the one started earliest, played
// from the start at the volume and pan given.
void RerEV::SoundPlayVoice(SoundX* sound, float volume, float pan)
{
    if (!sound) return;
    if (sound->NeedsUpload()) SoundUpload(sound);
    LPDIRECTSOUNDBUFFER own = BufferOf(sound);
    if (!own) return;
    VoiceSet& set = VoiceSets()[sound->bufferIndex];
    const auto voice = [&](int k) { return k == 0 ? own : set.extra[k - 1]; };
    int chosen = -1;
    for (int k = 0; k < MAX_SOUND_VOICES && chosen < 0; ++k)
        if (voice(k) && !BufferPlaying(voice(k))) chosen = k;
    for (int k = 1; k < MAX_SOUND_VOICES && chosen < 0; ++k) {
        if (voice(k) || !directSound) continue;
        LPDIRECTSOUNDBUFFER duplicate = nullptr;
        const HRESULT made = directSound->DuplicateSoundBuffer(own, &duplicate);
        if (made == DS_OK && duplicate) {
            set.extra[k - 1] = duplicate;
            chosen = k;
        } else {
            char line[200];
            DescribeFailedCall(line, sizeof line, "IDirectSound::DuplicateSoundBuffer", made);
            debugLog.Write("RerEV::SoundPlayVoice: no more voices for the sound: ", line);
            debugLog.Write("\n", "");
            break;
        }
    }
    if (chosen < 0) {
        chosen = 0;
        for (int k = 1; k < MAX_SOUND_VOICES; ++k)
            if (voice(k) && set.started[k] < set.started[chosen]) chosen = k;
    }
    LPDIRECTSOUNDBUFFER buffer = voice(chosen);
    buffer->Stop();
    buffer->SetCurrentPosition(0);
    SetVolumeAndPan(buffer, volume, pan);
    buffer->Play(0, 0, 0);
    set.started[chosen] = ++voiceClock;
}

void RerEV::SoundStop(SoundX* sound)
{
    if (sound->bufferIndex < 0) return;
    LPDIRECTSOUNDBUFFER buffer = BufferOf(sound);
    if (buffer) buffer->Stop();
    const auto found = VoiceSets().find(sound->bufferIndex);
    if (found != VoiceSets().end())
        for (LPDIRECTSOUNDBUFFER extra : found->second.extra)
            if (extra) extra->Stop();
}
