// sdl_audio.h: the SDL device's sound output. The audio device is opened when the first
// DirectSound object is made, at 44100 Hz, 16-bit stereo, in blocks of at most 1024 frames;
// SDL's audio thread pulls the mixer (platform/mixer.h).
#ifndef ZELVO_PLATFORM_SDL_AUDIO_H
#define ZELVO_PLATFORM_SDL_AUDIO_H

namespace zelvo::platform {

// False, with one line on standard error, when SDL has no audio device here.
bool OpenSdlAudio();
void CloseSdlAudio();

} // namespace zelvo::platform

#endif
