#pragma once
// Fits texture detail to the device's memory once, when its scene starts,
// and records the memory size.
#include "platform/engine/component.h"

namespace st {

class GetMemory : public Component {
public:
    int memory = 0;  // MB, read at start

    void start() override;
};

}  // namespace st
