/*
 * Starts and stops the voices of one emitter through the engine's audio system. Both play and
 * playOneShot pass through canPlay and then startVoice, which logs the play before looking for an
 * audio system, so plays are recorded even without one. The assigned clip's progress is kept here
 * as a start time and a length on the unscaled clock, and isPlaying answers from those instead of
 * asking a device.
 */
#include "platform/media/audio_source.h"

#include "platform/engine/engine.h"

namespace st {

double AudioSource::now() const {
    return engine().time().unscaledTime;
}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    engine().log().warning(std::string("audio source on ") + gameObject().name() +
                           " is switched off: " + what + " ignored");
    return false;
}

int AudioSource::startVoice(const AudioClipPtr& c, float vol, bool oneShot, bool looping) {
    // The record is stamped with game time, while isPlaying measures unscaled time.
    plays_.add({gameObject().name(), c->name, vol, oneShot, engine().time().time});
    AudioSystem* audio = findAudio(engine());
    // Voice ids start at 1, so 0 stands for no voice.
    if (!audio) return 0;
    AudioVoice v;
    v.clip = c;
    v.volume = mute ? 0 : vol;
    v.pitch = pitch;
    v.loop = looping;
    v.oneShot = oneShot;
    v.position = transform().position();
    v.source = gameObject().name();
    return audio->startVoice(std::move(v), engine().time().time);
}

void AudioSource::play() {
    if (!clip || !canPlay("play")) return;
    if (mainVoice_)
        if (AudioSystem* audio = findAudio(engine())) audio->stopVoice(mainVoice_);
    mainVoice_ = startVoice(clip, volume, false, loop);
    mainStarted_ = now();
    // A 2 s clip at pitch 2 lasts 1 s; a zero or negative pitch falls back to the plain length to
    // avoid a bad division.
    mainLength_ = pitch > 0 ? clip->length() / pitch : clip->length();
    mainLoop_ = loop;
    mainPlaying_ = true;
}

void AudioSource::stop() {
    if (mainVoice_)
        if (AudioSystem* audio = findAudio(engine())) audio->stopVoice(mainVoice_);
    mainVoice_ = 0;
    mainPlaying_ = false;
}

void AudioSource::playOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c || !canPlay("one-shot")) return;
    int id = startVoice(c, volume * volumeScale, true, false);
    if (id) {
        // Finished one-shots are not removed, so the list is trimmed from its oldest id, which
        // onDisable then no longer stops.
        if (oneShotVoices_.size() > 32) oneShotVoices_.erase(oneShotVoices_.begin());
        oneShotVoices_.push_back(id);
    }
}

bool AudioSource::isPlaying() const {
    if (!mainPlaying_) return false;
    return mainLoop_ || now() - mainStarted_ < mainLength_;
}

int AudioSource::countPlays(const std::string& clipName) const {
    return plays_.count([&](const AudioPlayRecord& r) { return r.clip == clipName; });
}

void AudioSource::awake() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    if (AudioSystem* audio = findAudio(engine()))
        for (int id : oneShotVoices_) audio->stopVoice(id);
    oneShotVoices_.clear();
}

void AudioSource::onDestroy() {
    onDisable();
}

}  // namespace st
