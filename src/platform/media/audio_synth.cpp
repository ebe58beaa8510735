/*
 * Builds clips sample by sample from sines and filtered noise. The seeded sounds share one path:
 * seed a Noise, allocate a silent clip, fill it in a loop under an envelope, then scale it to a
 * fixed peak. Random draws come from a single sequence, so adding or reordering a draw changes all
 * the samples that follow it. The plain tone uses neither noise nor scaling.
 */
#include "platform/media/audio_synth.h"

#include <algorithm>
#include <cmath>

namespace st::synth {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// A tiny deterministic noise source (xorshift), independent of the engine's
// random so that making sounds never shifts the game's draws.
class Noise {
public:
    // The unsigned arithmetic wraps, which spreads neighbouring seeds far apart. Xorshift can
    // never leave zero, so a zero state is replaced by 1.
    explicit Noise(std::uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {
        if (s_ == 0) s_ = 1;
    }
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        // The low 24 bits, 0 to 16777215, are divided by 8388607 to give 0 to about 2, then
        // shifted to about -1 to 1.
        return static_cast<float>(s_ & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.f;
    }
    float between(float lo, float hi) { return lo + (next() * 0.5f + 0.5f) * (hi - lo); }

private:
    std::uint32_t s_;
};

std::shared_ptr<AudioClip> blank(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = kSampleRate;
    // The sample count is cut to a whole number: 0.5 s gives 11025 silent samples.
    c->samples.assign(static_cast<std::size_t>(seconds * kSampleRate), 0.f);
    return c;
}

// Scales the loudest sample to `peak`: with a maximum of 0.3 and a peak of 0.6 each sample
// doubles. A silent or empty clip is left alone, which avoids dividing by zero.
void normalise(AudioClip& c, float peak) {
    float m = 0;
    for (float s : c.samples) m = std::max(m, std::fabs(s));
    if (m <= 0) return;
    for (float& s : c.samples) s *= peak / m;
}

// Attack-decay envelope: rises over `attack` seconds, then falls exponentially.
float envelope(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    // One `decay` after the peak the level is about 0.37, after two about 0.14.
    return std::exp(-(t - attack) / decay);
}

}  // namespace

AudioClipPtr footstep(const std::string& name, std::uint32_t seed) {
    Noise n(seed);
    auto c = blank(name, 0.12f);
    float lp = 0;
    float cutoff = n.between(0.05f, 0.09f);
    for (std::size_t i = 0; i < c->samples.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // One-pole low-pass: lp moves a small fraction of the way to each new noise sample, so a
        // smaller cutoff gives a duller sound. The level this loses is restored by normalise.
        lp += cutoff * (n.next() - lp);
        c->samples[i] = lp * envelope(t, 0.004f, 0.03f);
    }
    normalise(*c, 0.6f);
    return c;
}

AudioClipPtr hit(const std::string& name, std::uint32_t seed) {
    Noise n(seed);
    auto c = blank(name, 0.25f);
    float f = n.between(90, 160);
    for (std::size_t i = 0; i < c->samples.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // The phase f * (t - t²/2) makes the pitch f * (1 - t), so a 120 Hz body has sunk to 90 Hz
        // at 0.25 s.
        float body = std::sin(kTwoPi * f * t * (1.f - 0.5f * t)) * envelope(t, 0.002f, 0.07f);
        float crack = n.next() * envelope(t, 0.001f, 0.015f);
        c->samples[i] = 0.7f * body + 0.5f * crack;
    }
    normalise(*c, 0.8f);
    return c;
}

AudioClipPtr explosion(const std::string& name, std::uint32_t seed) {
    Noise n(seed);
    auto c = blank(name, 1.4f);
    float lp = 0, lp2 = 0;
    float f0 = n.between(55, 75);
    for (std::size_t i = 0; i < c->samples.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        lp += 0.08f * (n.next() - lp);
        // A second low-pass in series takes off more of the hiss than one alone.
        lp2 += 0.3f * (lp - lp2);
        // The pitch falls to zero at about 0.67 s, by which time this envelope is down to about
        // 0.07, so what the sine does later is barely heard.
        float boom = std::sin(kTwoPi * f0 * t * std::exp(-t * 1.5f)) * envelope(t, 0.005f, 0.25f);
        c->samples[i] = (0.8f * lp2 + 0.6f * boom) * envelope(t, 0.004f, 0.45f);
    }
    normalise(*c, 0.9f);
    return c;
}

AudioClipPtr splash(const std::string& name, std::uint32_t seed) {
    Noise n(seed);
    auto c = blank(name, 0.6f);
    float hp = 0, prev = 0;
    float bubble = n.between(500, 900);
    for (std::size_t i = 0; i < c->samples.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float w = n.next();
        // High-pass: it responds to the change between samples, and a steady input would fade by
        // 0.7 a sample. prev must be updated after this line.
        hp = 0.7f * (hp + w - prev);
        prev = w;
        // The pitch rises as bubble * (1 + 4t), so 600 Hz has become 840 Hz after 0.1 s.
        float tones = std::sin(kTwoPi * bubble * t * (1 + 2 * t)) * envelope(t, 0.02f, 0.12f);
        c->samples[i] = (0.6f * hp + 0.3f * tones) * envelope(t, 0.01f, 0.18f);
    }
    normalise(*c, 0.7f);
    return c;
}

AudioClipPtr call(const std::string& name, std::uint32_t seed) {
    Noise n(seed);
    auto c = blank(name, 0.5f);
    float base = n.between(600, 900);
    float phase = 0;
    for (std::size_t i = 0; i < c->samples.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float sweep = base * (1.f + 0.6f * std::sin(kTwoPi * 2.f * t));
        // The phase is summed step by step because the pitch varies; sin(sweep * t) would bend the
        // pitch wrongly as t grows. With a base of 700 Hz the sweep peaks at 1120 Hz and dips to
        // 280 Hz.
        phase += kTwoPi * sweep / kSampleRate;
        float trill = 0.5f + 0.5f * std::sin(kTwoPi * 28.f * t);
        // Half a sine over the clip, silent at both ends. The 0.5 must match the length given to
        // blank.
        float env = std::sin(3.14159265f * t / 0.5f);
        c->samples[i] = std::sin(phase) * trill * env;
    }
    normalise(*c, 0.5f);
    return c;
}

AudioClipPtr munch(const std::string& name, std::uint32_t seed) {
    Noise n(seed);
    auto c = blank(name, 0.3f);
    float lp = 0;
    for (std::size_t i = 0; i < c->samples.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        lp += 0.25f * (n.next() - lp);
        // Three bites in a row.
        float bite = std::fmod(t, 0.1f);
        // The envelope restarts for each bite while the filter runs on, so the three bites share a
        // shape but not their noise.
        c->samples[i] = lp * envelope(bite, 0.003f, 0.02f);
    }
    normalise(*c, 0.6f);
    return c;
}

AudioClipPtr tone(const std::string& name, float frequency, float seconds, float volume) {
    auto c = blank(name, seconds);
    // Each fade takes at most a quarter of the clip, so the two never overlap: a 0.02 s tone fades
    // over 0.005 s.
    float fade = std::min(0.01f, seconds / 4);
    for (std::size_t i = 0; i < c->samples.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // The smallest of full level, fade-in and fade-out wins, which starts the tone at zero and
        // avoids clicks.
        float edge = std::min({1.f, t / fade, (seconds - t) / fade});
        c->samples[i] = volume * edge * std::sin(kTwoPi * frequency * t);
    }
    return c;
}

}  // namespace st::synth
