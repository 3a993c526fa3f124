// soundx.h: a sound effect in memory, read from a WAV file.
//
//   SoundX shot;
//   shot.LoadWav("shot.wav");        // a missing or malformed file ends the program
//   Zelvo.SoundPlay(&shot, 0);       // from its beginning; Zelvo.SoundPlay(&shot, 1) resumes
//   Zelvo.SoundPlay(&shot, 0, 0.5f, -1.0f);   // 25 dB down, on the left
//
// LoadWav reads RIFF WAVE files, mono or stereo. The sound keeps 8-bit (unsigned) or 16-bit
// (signed, little-endian) samples, interleaved by channel:
//   PCM of 8 or 16 bits          kept exactly as the file stores them
//   PCM of 24 or 32 bits         rounded to 16 bits (to the nearest, the top clipped, as sox)
//   floating point, 32 or 64     times 32768, rounded and clipped to 16 bits
//   mu-law and A-law (8 bits)    expanded to 16 bits (G.711)
//   WAVE_FORMAT_EXTENSIBLE       as its sub-format, PCM or floating point
// Frames are as long as the block alignment says (where it is shorter than the samples, as
// long as they are). sampleBits is then what the sound keeps (8 or 16), not what the file had.
//
// The file must open with "RIFF" and "WAVE"; the chunks after it are walked by their sizes
// (with the pad byte after an odd size, or without it where the writer left it out). Chunks
// before "fmt " (JUNK, bext, LIST ...) and between "fmt " and "data" (LIST, fact, PAD ...) are
// skipped; the first "data" chunk holds the samples, and nothing after it is looked at. Where a
// chunk size after "fmt " runs past the end of the file, the reader looks for "data" four bytes
// at a time from the end of the format chunk instead (the last one found wins), with a warning
// in debug.txt. A "data" chunk that claims more bytes than the file holds gives the whole frames
// that are there. A file without "data" keeps the samples the sound had, under the new format.
//
// What the user is told (debug.txt lines name the file: "LoadWav: NAME: ..."):
//   missing file                 message box "Zelvo Error" (".WAV File Not Found: ..."), exit -1
//   not RIFF (RIFX, RF64 too),   message box ".WAV Format Invalid: ...", exit -1, after a
//   not WAVE, no "fmt " chunk,   debug.txt line with the reason
//   "data" before "fmt ", a file
//   ending inside its header, a
//   format chunk under 16 bytes,
//   no channels, fewer than 8
//   bits, a rate of 0
//   ADPCM and other formats,     LoadWav returns false and the sound stays as it was; a
//   more than two channels, PCM  debug.txt line says why
//   of 12 or 20 bits (sizes that
//   are not whole bytes)
//
// LoadOgg decodes the first Vorbis stream of an Ogg file whole into the sound, as 16-bit PCM,
// mono or stereo, with LoadWav's rates (100..200000 Hz) and results: a missing file shows
// ".OGG File Not Found: ..." in a "Zelvo Error" box and ends the program (-1); anything it
// cannot read returns false with a debug.txt line ("LoadOgg: NAME: ...") and leaves the sound
// as it was: Opus, FLAC or any other codec in an Ogg file, more than two channels, a stream
// that is damaged or cut short. A chained file's later streams are not appended. Vorbis decodes
// in floating point, so builds for other processors may differ from this one by a step or two.
//
// The sound owns its sample block and frees it when destroyed. All sounds played by one game
// share one format: the first sound played fixes it (engine/rerev.h, SoundPlay).
#ifndef ZELVO_SOUND_SOUNDX_H
#define ZELVO_SOUND_SOUNDX_H

#include <cstdint>

struct IDirectSoundBuffer;

class SoundX {
public:
    int32_t sampleRate;   // samples per second per channel
    uint16_t sampleBits;  // bits per sample
    uint16_t channels;    // 1 mono, 2 stereo
    float duration;       // seconds: frameCount / sampleRate
    int32_t frameCount;   // sample frames (one sample for every channel)
    int32_t byteCount;    // bytes in data
    uint8_t* data;        // the samples, owned; null until a "data" chunk is read
    int32_t bufferIndex;  // playback buffer in the engine's sound list; -1 while none
    uint8_t dirty;        // samples changed since they were copied into the playback buffer

    SoundX();
    ~SoundX();
    SoundX(const SoundX&) = delete;
    SoundX& operator=(const SoundX&) = delete;

    // True when read; false, the sound unchanged, for a format the engine does not decode
    // (see above). A missing file or a malformed header ends the program.
    bool LoadWav(const char* path);
    // True when decoded; false, the sound unchanged, for what it cannot read (see above).
    bool LoadOgg(const char* path);

    // Cuts the sound to its first `seconds`; never lengthens it.
    void Shorten(float seconds);

    // True when the sound has no playback buffer yet or its samples changed since the upload.
    bool NeedsUpload();

    int32_t GetSampleRate() { return sampleRate; }
    uint16_t GetSampleBits() { return sampleBits; }
    uint16_t GetChannels() { return channels; }
    int32_t GetFrameCount() { return frameCount; }
    uint8_t* GetData() { return data; }
    void SetBufferIndex(int32_t index) { bufferIndex = index; }
    void SetDirty(bool value) { dirty = value; }
};

// Releases every playback buffer, the sound list and the DirectSound object; registered sounds
// keep their own samples. ReleaseSoundListAtExit makes it run once at process exit (the sound
// stage and the first registration ask for it).
void ReleaseSoundList();
void ReleaseSoundListAtExit();

// SoundPlay's volume (1.0 full, 0.5 -25 dB, 0.0 -50 dB) and pan (-1.0 left .. 1.0 right) set
// on a buffer in hundredths of a decibel; values beyond 32 bits (and NaN) become ones the
// platform refuses, which leave the buffer's setting as it was. Sounds and music share it.
void SetVolumeAndPan(IDirectSoundBuffer* buffer, float volume, float pan);

// The most voices one sound plays at once through SoundPlayVoice: its own buffer and three
// duplicates (IDirectSound::DuplicateSoundBuffer, which share its samples).
constexpr int MAX_SOUND_VOICES = 4;
// Converts the sound's samples to the format given (sound/convert.cpp; RerEV::SetSoundFormat
// says how); nothing when it is that format already, has no samples, or the result would not
// fit 2^31 - 1 bytes (a debug.txt line then). LoadWav and LoadOgg call it with the chosen
// format once one is chosen.
void ConvertSound(SoundX* sound, int32_t rate, int32_t bits, int32_t channels);
// ConvertSound to the format SetSoundFormat chose, where one is chosen.
void ConvertToChosenFormat(SoundX* sound);

// Whether a voice SoundPlayVoice added to the sound is playing (SoundPlaying asks).
bool ExtraVoicePlaying(const SoundX* sound);

#endif
