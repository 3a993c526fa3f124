// sdl_audio.h: the SDL device's sound output. The audio device is opened when the first
// DirectSound object is made, at 44100 Hz, 16-bit stereo, in blocks of at most 1024 frames;
// SDL's audio thread pulls the mixer (platform/mixer.h).
// CloseSdlAudio returns once SDL's audio thread has stopped.
#ifndef ZELVO_PLATFORM_SDL_AUDIO_H
#define ZELVO_PLATFORM_SDL_AUDIO_H

namespace zelvo::platform {

class AudioCapture;

// False, with one line on standard error, when SDL has no audio device here. Every block SDL
// pulls is teed into `capture` (may be null) after the mixer has made it.
bool OpenSdlAudio(AudioCapture* capture);
void CloseSdlAudio();

} // namespace zelvo::platform

#endif
