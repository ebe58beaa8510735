#pragma once
// Shows a prop's near part within 40 units of the player and its far part
// within 70, checked once a second.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class GameObject;

class zapniPrefab : public Component {
public:
    Ref<GameObject> hrac;
    Ref<GameObject> BlizkyObjekt;
    Ref<GameObject> VzdalenyObjekt;  // distances are measured from it
    bool zaply = false;
    bool zaply2 = false;
    float distance = 0;

    void start() override;

    void najitHrace();
    void test();
    void zapni();
    void vypni();
    void zapniVzdaleny();
    void VypniVzdaleny();
};

}  // namespace st
