/*
 * Opens an SDL playback device whose callback pulls stereo floats from the mixer, while voice
 * events are passed on to that same mixer. The constructor starts the audio subsystem, opens the
 * device, builds a mixer for its rate and only then lets it play.
 */
#include "platform/desktop/sdl_audio_output.h"

#include <SDL2/SDL.h>

#include "platform/desktop/stderr_hold.h"

namespace st {

SdlAudioOutput::SdlAudioOutput(std::string& error) : mixer_(std::make_unique<AudioMixer>()) {
    StderrHold probeNoise;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        probeNoise.drop();
        error = std::string("no sound: ") + SDL_GetError();
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        probeNoise.drop();
        error = std::string("no sound: ") + SDL_GetError();
        return;
    }
    // SDL opens devices paused, so the callback is not running while the mixer is replaced. The
    // driver may grant a rate other than 44100, and the mixer has to follow it.
    mixer_ = std::make_unique<AudioMixer>(spec_.freq);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing the device ends the callbacks before the mixer they use is destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioOutput::deviceDescription() const {
    if (!device_) return "none";
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string(driver ? driver : "?") + " at " + std::to_string(spec_.freq) + " Hz";
}

void SdlAudioOutput::callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    // One stereo frame is two floats, or 8 bytes, so 8192 bytes ask for 1024 frames.
    out->mixer_->mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

void SdlAudioOutput::voiceStarted(const AudioVoice& voice) {
    if (device_) mixer_->start(voice);
}

void SdlAudioOutput::voiceStopped(int id) {
    if (device_) mixer_->stop(id);
}

void SdlAudioOutput::listenerVolumeChanged(float volume) { mixer_->setListenerVolume(volume); }

void SdlAudioOutput::pausedChanged(bool paused) { mixer_->setPaused(paused); }

}  // namespace st
