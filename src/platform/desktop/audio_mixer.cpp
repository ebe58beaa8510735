/*
 * Keeps a list of playing voices, each with a fractional read position in its clip, and adds them
 * up on request. The control calls change the list or the shared volume and pause flags; mix
 * advances the positions and drops finished voices. One mutex guards all of this, so a change
 * lands between two mixed blocks and not within one.
 */
#include "platform/desktop/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace st {

void AudioMixer::start(const AudioVoice& voice) {
    // mix relies on this check: it takes remainders by the clip length and reads the first sample,
    // so an empty clip must not get in.
    if (!voice.clip || voice.clip->samples.empty() || voice.clip->sampleRate <= 0) return;
    std::lock_guard<std::mutex> hold(lock_);
    if (playing_.size() >= kMaxVoices) {
        // The oldest one-shot makes room; a full set of loops refuses the newcomer.
        auto oldest = std::find_if(playing_.begin(), playing_.end(), [](const Playing& p) { return p.voice.oneShot; });
        if (oldest == playing_.end()) return;
        playing_.erase(oldest);
    }
    playing_.push_back({voice, 0});
}

void AudioMixer::stop(int id) {
    std::lock_guard<std::mutex> hold(lock_);
    std::erase_if(playing_, [id](const Playing& p) { return p.voice.id == id; });
}

void AudioMixer::stopAll() {
    std::lock_guard<std::mutex> hold(lock_);
    playing_.clear();
}

void AudioMixer::setListenerVolume(float volume) {
    std::lock_guard<std::mutex> hold(lock_);
    listenerVolume_ = std::clamp(volume, 0.f, 1.f);
}

void AudioMixer::setPaused(bool paused) {
    std::lock_guard<std::mutex> hold(lock_);
    paused_ = paused;
}

std::size_t AudioMixer::voiceCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return playing_.size();
}

void AudioMixer::mix(float* out, std::size_t frames) {
    // Clearing the buffer first means a paused mixer hands back silence and not leftover data.
    std::fill(out, out + frames * 2, 0.f);
    std::lock_guard<std::mutex> hold(lock_);
    if (paused_) return;
    for (Playing& p : playing_) {
        const std::vector<float>& s = p.voice.clip->samples;
        const double length = static_cast<double>(s.size());
        // Source samples per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device
        // advances 0.5.
        const double step = static_cast<double>(p.voice.clip->sampleRate) * std::max(0.f, p.voice.pitch) / outputRate_;
        const float gain = p.voice.volume * listenerVolume_;
        // At pitch zero or below the voice adds nothing and stays in the list at its position.
        if (step <= 0) continue;
        for (std::size_t f = 0; f < frames; ++f) {
            if (p.position >= length) {
                if (!p.voice.loop) break;
                // The remainder keeps the fraction past the end, so a loop does not drift.
                p.position = std::fmod(p.position, length);
            }
            auto i = static_cast<std::size_t>(p.position);
            double frac = p.position - static_cast<double>(i);
            // Past the last sample a loop blends into its first one, while a one-pass voice blends
            // into silence.
            float next = i + 1 < s.size() ? s[i + 1] : (p.voice.loop ? s[0] : 0.f);
            float v = static_cast<float>(s[i] + (next - s[i]) * frac) * gain;
            out[2 * f] += v;
            out[2 * f + 1] += v;
            p.position += step;
        }
    }
    std::erase_if(playing_, [](const Playing& p) {
        return !p.voice.loop && p.position >= static_cast<double>(p.voice.clip->samples.size());
    });
    // Limiting comes after the sum, since several voices can exceed the range together.
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace st
