#pragma once
// Plays one clip drawn from a list when its object starts.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/media/audio_clip.h"

namespace st {

class AudioSource;

class RandomSound : public Component {
public:
    std::vector<AudioClipPtr> zvuky;
    Ref<AudioSource> audio;

    void start() override;
};

}  // namespace st
