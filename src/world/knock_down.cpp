#include "world/knock_down.h"

#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"
#include "world/vypniPostavu.h"

namespace st {

namespace {
constexpr float kRagdollSeconds = 4;
}  // namespace

void knockDown(Engine& engine, GameObject& character, const TemplateRef& ragdoll) {
    GameObject* copy = engine.instantiate(ragdoll, character.transform().position(), Quat::identity());
    if (auto* cry = character.getComponent<AudioSource>()) cry->play();
    if (copy) engine.destroy(copy, kRagdollSeconds);
    // A tagged prop without the knock-out component still scores; it just stays up.
    if (auto* knockOut = character.getComponent<vypniPostavu>()) knockOut->vypni();
}

}  // namespace st
