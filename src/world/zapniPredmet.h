#pragma once
// Switches one object on when a control bound in the scene calls it.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class GameObject;

class zapniPredmet : public Component {
public:
    Ref<GameObject> obj;

    void zapniObj();
};

}  // namespace st
