#pragma once
// A sound: mono float samples in [-1, 1] at a sample rate. Clips are shared
// and never change once made.
#include <memory>
#include <string>
#include <vector>

namespace st {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;

    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.f; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace st
