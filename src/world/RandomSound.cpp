/*
 * Draws one clip at random on start and plays it; without an audio source or clips it stays
 * silent.
 */
#include "world/RandomSound.h"

#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"

namespace st {

void RandomSound::start() {
    audio = gameObject().getComponent<AudioSource>();
    if (!audio || zvuky.empty()) return;
    audio->clip = zvuky[engine().random().range(0, static_cast<int>(zvuky.size()))];
    audio->play();
}

}  // namespace st
