#pragma once
// Three toggles of which one is on: each operation turns its own toggle on
// and the other two off. The choice is not kept anywhere.
#include "platform/engine/component.h"

namespace st {

class GameObject;

class SelectDifficulty : public Component {
public:
    void SelectEasy(GameObject* easy, GameObject* med, GameObject* hard);
    void SelectMed(GameObject* easy, GameObject* med, GameObject* hard);
    void SelectHard(GameObject* easy, GameObject* med, GameObject* hard);
};

}  // namespace st
