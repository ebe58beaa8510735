#pragma once
// Holds one promoted game's store identifier, set in the scene.
#include <string>

#include "platform/engine/component.h"

namespace st {

class poutacID : public Component {
public:
    std::string ID_hry;
};

}  // namespace st
