/*
 * Sets the level scene up for the stored mode: single-player switches on the interface and
 * creature at the stored species index, any other value the room objects. The start then gathers
 * the spawn points and sets off a repeating food drop, which returns at once outside
 * single-player.
 */
#include "core/typhry.h"

#include "core/kozaskript.h"
#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"

namespace st {

namespace {
constexpr float kFirstFoodDelay = 1;
constexpr float kFoodHeight = 1.5f;
}  // namespace

int typhry::selectedDino() const { return readPref(engine().prefs(), keys::kSelectedDino); }

void typhry::awake() {
    if (readPref(engine().prefs(), keys::kSingle) == 1) {
        ui[selectedDino()]->setActive(true);
        dino[selectedDino()]->setActive(true);
        MPObjekty[0]->setActive(false);
    } else {
        MPObjekty[0]->setActive(true);
        MPObjekty[1]->setActive(false);
        if (auto* music = gameObject().getComponent<AudioSource>()) music->setEnabled(false);
    }
}

void typhry::start() {
    // Positions are copied, so moving a point later does not move its food.
    bodyNaZradlo.clear();
    for (Transform* point : GrandChild->transform().children()) bodyNaZradlo.push_back(point->position());
    // Drawn once, 15 to 69 seconds, and then used between all drops of this level.
    const int period = engine().random().range(15, 70);
    invokeRepeating("zradlo", kFirstFoodDelay, static_cast<float>(period), &typhry::zradlo);
}

void typhry::pause() { dino[selectedDino()]->getComponent<kozaskript>()->pauza(); }

void typhry::menu() { engine().loadScene("menu"); }

void typhry::zradlo() {
    if (readPref(engine().prefs(), keys::kSingle) != 1) return;
    // Needs at least one spawn point; the exclusive upper bound keeps the index below size().
    const Vec3 p = bodyNaZradlo[engine().random().range(0, static_cast<int>(bodyNaZradlo.size()))];
    // The upper bound is exclusive, so the offsets are -1 or 0, never +1.
    const float dx = static_cast<float>(engine().random().range(-1, 1));
    const float dz = static_cast<float>(engine().random().range(-1, 1));
    engine().instantiate(CatMealSP, p + Vec3{dx, kFoodHeight, dz}, Quat{});
}

}  // namespace st
