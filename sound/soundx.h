// soundx.h: a sound effect in memory, read from a PCM WAV file.
//
//   SoundX shot;
//   shot.LoadWav("shot.wav");        // a missing or malformed file ends the program
//   Zelvo.SoundPlay(&shot, 0);       // from its beginning; Zelvo.SoundPlay(&shot, 1) resumes
//   Zelvo.SoundPlay(&shot, 0, 0.5f, -1.0f);   // 25 dB down, on the left
//
// LoadWav reads RIFF WAVE files with 8-bit (unsigned) or 16-bit (signed) samples, mono or
// stereo, keeping the samples exactly as the file stores them. The file must open with
// "RIFF", "WAVE" and the "fmt " chunk; behind the format chunk the reader looks for "data"
// four bytes at a time (it does not walk chunks by their sizes), so a "data" chunk behind
// other chunks is found when it starts a whole number of 4-byte steps after the format chunk.
// It returns false, the sound unchanged, for a format other than PCM. A missing file or a
// malformed header shows a message box ("Zelvo Error") and ends the program with -1.
//
// Where the file leaves things open the reader is strict: a file that ends inside its
// header or format chunk, a format chunk shorter than 16 bytes, no channels, fewer than 8
// bits per sample or a rate of 0 is malformed. Samples wider than 16 bits are read as they
// are (the engine's playback takes 8 and 16 bits only). A "data" chunk that claims more
// bytes than the file holds gives the whole frames that are there.
//
// The sound owns its sample block and frees it when destroyed. All sounds played by one game
// share one format: the first sound played fixes it (engine/rerev.h, SoundPlay).
#ifndef ZELVO_SOUND_SOUNDX_H
#define ZELVO_SOUND_SOUNDX_H

#include <cstdint>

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

    // True when read; false, the sound unchanged, when the format is not PCM. Any other
    // failure ends the program.
    bool LoadWav(const char* path);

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

#endif
