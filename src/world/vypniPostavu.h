#pragma once
// Knocks a townsperson out for 10 s when the spider hits them.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class GameObject;
class TownspersonAgent;

class vypniPostavu : public Component {
public:
    Ref<GameObject> child;  // the visual holder; its first two children are switched
    Ref<TownspersonAgent> fsm;

    void awake() override;

    void vypni();   // knock out
    void zapni();   // wake up
    void Health();  // set the AI's health to awake
};

}  // namespace st
