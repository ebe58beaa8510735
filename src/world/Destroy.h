#pragma once
// A kill volume: whatever enters it is removed, except what answers the fall itself.
#include "platform/engine/component.h"

namespace st {

class Destroy : public Component {
public:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace st
