/*
 * Each of the three operations hands its own object to one shared helper, which walks through all
 * three toggles and sets them in turn. Objects that are null or have no toggle are skipped.
 */
#include "world/SelectDifficulty.h"

#include "platform/engine/game_object.h"
#include "platform/ui/toggle.h"

namespace st {

namespace {

void setToggle(GameObject* obj, bool on) {
    if (!obj) return;
    if (auto* toggle = obj->getComponent<Toggle>()) toggle->setIsOnWithoutNotify(on);  // no change events: a bound toggle would call back in
}

void selectOne(GameObject* chosen, GameObject* easy, GameObject* med, GameObject* hard) {
    // The choice is compared by pointer: choosing med gives off, on, off. A null choice turns the
    // others off and none on.
    for (GameObject* t : {easy, med, hard}) setToggle(t, t == chosen);
}

}  // namespace

void SelectDifficulty::SelectEasy(GameObject* easy, GameObject* med, GameObject* hard) {
    selectOne(easy, easy, med, hard);
}

void SelectDifficulty::SelectMed(GameObject* easy, GameObject* med, GameObject* hard) {
    selectOne(med, easy, med, hard);
}

void SelectDifficulty::SelectHard(GameObject* easy, GameObject* med, GameObject* hard) {
    selectOne(hard, easy, med, hard);
}

}  // namespace st
