#pragma once
// Sounds made in code, so the game ships no recorded assets. Each takes a
// seed: different seeds give variants of the same sound (several footsteps,
// several hits). The result is the same for the same seed on every build.
#include <cstdint>
#include <string>

#include "platform/media/audio_clip.h"

namespace st::synth {

constexpr int kSampleRate = 22050;

// A short soft thud of low noise (about 0.12 s).
AudioClipPtr footstep(const std::string& name, std::uint32_t seed = 1);
// A knock with a pitched body and a noisy attack (about 0.25 s).
AudioClipPtr hit(const std::string& name, std::uint32_t seed = 1);
// A long rumble of low-passed noise with a falling boom (about 1.4 s).
AudioClipPtr explosion(const std::string& name, std::uint32_t seed = 1);
// A bright noise burst with bubbling tones (about 0.6 s).
AudioClipPtr splash(const std::string& name, std::uint32_t seed = 1);
// The creature's idle call: a chirp sweeping up and down (about 0.5 s).
AudioClipPtr call(const std::string& name, std::uint32_t seed = 1);
// A short crunch for eating (about 0.3 s).
AudioClipPtr munch(const std::string& name, std::uint32_t seed = 1);
// A plain sine tone with soft edges.
AudioClipPtr tone(const std::string& name, float frequency, float seconds, float volume = 0.5f);

}  // namespace st::synth
