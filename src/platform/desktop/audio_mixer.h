#pragma once
// Mixes the playing voices into the sound device's stereo stream: each
// voice's clip resampled to the device rate (times its pitch), at its volume
// times the listener volume, summed and limited to [-1, 1]. The game thread
// starts and stops voices while the device thread mixes, so every call
// takes the mixer's lock.
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/media/audio_system.h"

namespace st {

class AudioMixer {
public:
    static constexpr std::size_t kMaxVoices = 48;

    explicit AudioMixer(int outputRate = 44100) : outputRate_(outputRate > 0 ? outputRate : 44100) {}

    void start(const AudioVoice& voice);
    void stop(int id);
    void stopAll();
    void setListenerVolume(float volume);
    // Paused, the mix is silent and every voice keeps its place.
    void setPaused(bool paused);

    // Fills `frames` stereo frames (left, right interleaved).
    void mix(float* out, std::size_t frames);

    std::size_t voiceCount() const;
    int outputRate() const { return outputRate_; }

private:
    struct Playing {
        AudioVoice voice;
        double position = 0;  // in source samples
    };

    mutable std::mutex lock_;
    int outputRate_;
    float listenerVolume_ = 1;
    bool paused_ = false;
    std::vector<Playing> playing_;
};

}  // namespace st
