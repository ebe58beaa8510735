#pragma once
// Shows a list of objects (a shop's interior) while the player is inside the
// trigger volume.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class GameObject;

class zapniPrefab_trigger : public Component {
public:
    std::string hitTag = "PlayerNinja";
    std::vector<Ref<GameObject>> Hideobjects;

    void awake() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void shop();

private:
    void show(bool on);
};

}  // namespace st
