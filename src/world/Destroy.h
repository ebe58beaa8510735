#pragma once
// A kill volume: whatever enters it is removed.
#include "platform/engine/component.h"

namespace st {

class Destroy : public Component {
public:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace st
