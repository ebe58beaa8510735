#pragma once
// The sound card behind the engine's audio system: an SDL audio device in
// float stereo whose callback runs the mixer. Without a usable device the
// game runs silent and says so once in its log.
#include <SDL2/SDL_audio.h>

#include <memory>
#include <string>

#include "platform/desktop/audio_mixer.h"
#include "platform/media/audio_system.h"

namespace st {

class SdlAudioOutput : public AudioOutput {
public:
    // On failure `error` says why and the output stays silent.
    explicit SdlAudioOutput(std::string& error);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool open() const { return device_ != 0; }
    std::string deviceDescription() const;

    void voiceStarted(const AudioVoice& voice) override;
    void voiceStopped(int id) override;
    void listenerVolumeChanged(float volume) override;
    void pausedChanged(bool paused) override;

    AudioMixer& mixer() { return *mixer_; }

private:
    static void callback(void* self, Uint8* stream, int bytes);
    std::unique_ptr<AudioMixer> mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    SDL_AudioSpec spec_{};
};

}  // namespace st
