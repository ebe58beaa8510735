#pragma once
// An explosion object: once it starts it damages and pushes everything
// around it, then removes itself.
#include "platform/engine/component.h"

namespace st {

class ExplosionDamage : public Component {
public:
    float explosionRadius = 5;
    float explosionPower = 10;
    float explosionDamage = 100;
    float explosionTimeout = 2;
    bool isRemote = false;  // no damage sent; kept off the scene editor

    void start() override;

private:
    Routine explode();
};

}  // namespace st
