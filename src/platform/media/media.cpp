/*
 * Returns the engine's audio system, adding one if none is found, so repeated calls are harmless.
 */
#include "platform/media/media.h"

#include "platform/engine/engine.h"
#include "platform/media/audio_system.h"

namespace st {

AudioSystem& installMedia(Engine& engine) {
    if (AudioSystem* a = engine.findSystem<AudioSystem>()) return *a;
    return engine.addSystem(std::make_unique<AudioSystem>());
}

}  // namespace st
