// mixer.h: the one software mixer behind every DirectSound buffer of the process.
//
// Each secondary buffer has a Voice: its samples, format, play state, position and gains. The
// mixer sums every playing voice into the device's format (44100 Hz, 16-bit signed, stereo):
// 8-bit unsigned and 16-bit signed samples, mono or stereo, at any rate, resampled with linear
// interpolation from a 32.32 fixed-point position; gain and pan are attenuations in
// hundredths of a decibel as DirectSound defines them; the sum saturates to 16 bits.
//
// Threads: the device's audio thread calls MixForDevice; the buffer calls on the main thread
// change voices. Every voice field and the voice list are guarded by the mixer's lock.
//
// Tests pull the output by hand instead (testing.h PullAudio): the device then gets silence
// and the mixer moves only when the test asks, frame by frame.
//
// The mixer writes no files and reads no settings: ZELVO_AUDIO_OUT is the device's capture of
// what it played (device_kit.h AudioCapture), outside the mixer's lock.
#ifndef ZELVO_PLATFORM_MIXER_H
#define ZELVO_PLATFORM_MIXER_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zelvo::platform {

constexpr int AUDIO_RATE = 44100;
constexpr int AUDIO_CHANNELS = 2;
constexpr int AUDIO_DEVICE_FRAMES = 1024; // the most a device asks for at once

struct Voice {
    // Format, fixed at creation.
    int bits = 16;            // 8 (unsigned) or 16 (signed little-endian)
    int channels = 1;         // 1 or 2
    uint32_t rate = AUDIO_RATE;
    uint32_t blockAlign = 2;  // bytes per frame
    // The samples; a duplicate buffer (IDirectSound::DuplicateSoundBuffer) shares them.
    std::shared_ptr<std::vector<uint8_t>> bytes = std::make_shared<std::vector<uint8_t>>();
    uint32_t frames = 0;      // whole frames in bytes

    // Play state.
    bool playing = false;
    bool looping = false;
    bool lost = false;
    uint64_t position = 0;    // in frames, 32.32 fixed point
    uint32_t frequency = AUDIO_RATE;
    int32_t volume = 0;       // hundredths of a decibel, DSBVOLUME_MIN..DSBVOLUME_MAX
    int32_t pan = 0;          // DSBPAN_LEFT..DSBPAN_RIGHT
    int32_t gainLeft = 65536; // 16.16 fixed point, from volume and pan
    int32_t gainRight = 65536;
};

// A 16.16 gain for an attenuation in hundredths of a decibel (0 gives 65536).
int32_t GainFromHundredthsOfDb(int32_t attenuation);

// Sets both gains from the voice's volume and pan: pan towards one side attenuates the other.
void UpdateGains(Voice& voice);

class Mixer {
public:
    std::mutex lock; // guards every Voice and the list

    void Add(Voice* voice);    // lock held by the caller
    void Remove(Voice* voice); // lock held by the caller

    // Mixes the next `frames` frames (left, right interleaved) into `out`; takes the lock.
    void Mix(int16_t* out, int frames);

    // The device's pull; false, with silence in `out`, while tests pull by hand.
    bool MixForDevice(int16_t* out, int frames);

    // From now on only PullByHand moves the mixer.
    void TakeFromDevice();
    void GiveToDevice(); // tests: back to the device, as at the start
    bool ByHand();

private:
    std::vector<Voice*> voices_;
    std::vector<int32_t> sums_;
    bool byHand_ = false; // guarded by lock
};

// The process's mixer. It is never destroyed, so buffers released during static destruction
// and audio threads still running at exit always find it.
Mixer& TheMixer();

// Opens the device's audio once (DirectSoundCreate calls it); later calls do nothing.
void StartAudio();

// Stops the device's audio (process exit).
void StopAudio();

} // namespace zelvo::platform

#endif
