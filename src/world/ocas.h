#pragma once
// A body whose mere touch knocks down townspeople and throws cars.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/templates.h"

namespace st {

class GameObject;

class ocas : public Component {
public:
    std::vector<TemplateRef> ragdoly;  // [1] for "male", [0] for "female"

    void onCollisionEnter(const Collision& collision) override;

private:
    void touched(GameObject& other);
};

}  // namespace st
