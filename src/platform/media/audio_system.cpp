/*
 * Numbers and records voices and passes events on to the output, if one is set. No voice list is
 * kept here, so stopping a voice just forwards its id.
 */
#include "platform/media/audio_system.h"

#include "platform/engine/engine.h"

namespace st {

void AudioSystem::setListenerVolume(float volume) {
    listenerVolume_ = clamp01(volume);
    if (output_) output_->listenerVolumeChanged(listenerVolume_);
}

void AudioSystem::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (output_) output_->pausedChanged(paused_);
}

void AudioSystem::setOutput(AudioOutput* output) {
    output_ = output;
    // setPaused reports changes alone, so an output attached during a pause has to be told here.
    if (output_ && paused_) output_->pausedChanged(true);
}

int AudioSystem::startVoice(AudioVoice voice, double gameTime) {
    // Ids count up from 1, leaving 0 for callers to mean no voice.
    voice.id = nextId_++;
    plays_.add(
        {voice.source, voice.clip ? voice.clip->name : std::string(), voice.volume, voice.oneShot, gameTime});
    if (output_) output_->voiceStarted(voice);
    return voice.id;
}

void AudioSystem::stopVoice(int id) {
    if (output_ && id > 0) output_->voiceStopped(id);
}

int AudioSystem::countPlays(const std::string& clip) const {
    return plays_.count([&](const AudioPlayRecord& r) { return r.clip == clip; });
}

AudioSystem* findAudio(Engine& engine) {
    return engine.findSystem<AudioSystem>();
}

}  // namespace st
