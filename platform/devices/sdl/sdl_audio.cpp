#include "sdl_audio.h"

#include <SDL.h>

#include <cstdio>

#include <platform/devices/kit/device_kit.h>
#include <platform/desktop/mixer.h>

namespace zelvo::platform {

namespace {

SDL_AudioDeviceID device = 0;

// ALSA writes its own lines on standard error for every card and device it cannot find (eight of
// them on a machine without a sound card) before SDL gives up on it; the engine's one line says
// what the game needs to know. SDL loads the same libasound at run time, so its handler, set
// here, holds for SDL's calls too. Where there is no libasound nothing changes.
void SDLCALL QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa()
{
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = SDL_LoadObject("libasound.so.2");
    if (!alsa) return;
    typedef int (*SetHandler)(void (*)(const char*, int, const char*, int, const char*, ...));
    if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"))) set(QuietAlsaError);
    // The library stays loaded: SDL's own loading of it then finds the handler in place.
}

void SDLCALL PullMixer(void* capture, Uint8* stream, int length)
{
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const int frames = length / (AUDIO_CHANNELS * 2);
    if (TheMixer().MixForDevice(samples, frames) && capture) static_cast<AudioCapture*>(capture)->Write(samples, frames);
}

} // namespace

bool OpenSdlAudio(AudioCapture* capture)
{
    if (device) return true;
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fprintf(stderr, "zelvo: no audio device (%s); sounds are mixed but not heard\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted = {};
    wanted.freq = AUDIO_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AUDIO_CHANNELS;
    wanted.samples = AUDIO_DEVICE_FRAMES;
    wanted.callback = PullMixer;
    wanted.userdata = capture;
    SDL_AudioSpec obtained;
    // No changes allowed: SDL converts to whatever the hardware takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (!device) {
        fprintf(stderr, "zelvo: no audio device (%s); sounds are mixed but not heard\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void CloseSdlAudio()
{
    if (!device) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace zelvo::platform
