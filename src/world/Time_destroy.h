#pragma once
// Removes its object `cas` seconds after its first frame.
#include "platform/engine/component.h"

namespace st {

class Time_destroy : public Component {
public:
    int cas = 1;

    void start() override;
};

}  // namespace st
