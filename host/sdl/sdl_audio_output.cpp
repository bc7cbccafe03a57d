#include "host/sdl/sdl_audio_output.h"

#include <SDL.h>
#include <dlfcn.h>

#include "host/audio/mixer.h"

namespace host {
namespace {

void SDLCALL fill(void* userdata, Uint8* stream, int len) {
    static_cast<Mixer*>(userdata)->mix(reinterpret_cast<int16_t*>(stream), uint32_t(len) / 4);
}

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// libasound, which SDL loads for its ALSA driver, prints each failed probe of a missing device
// straight to standard error: a host without a sound card would start every run with a screenful
// of them, when SDL's own reason says it in one line. The library is no dependency of ours, so its
// handler is set through the loader, only where the library is installed; the handle stays open
// for the run, as the handler must outlive SDL's use of the library.
void silenceAlsa() {
    static const bool done = [] {
        void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto set = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(ignoreAlsaError);
        return true;
    }();
    (void)done;
}

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(Mixer& mixer, uint32_t sampleRate, std::string& why) {
    silenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("SDL audio unavailable: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = int(sampleRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the card's format, the mixer keeps its own.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(device));
}

SdlAudioOutput::~SdlAudioOutput() {
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace host
