#pragma once
// The board under a spider that rides: shown and hidden by the skateboard
// calls, on every copy of the spider.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class GameObject;

class Skateboard : public Component {
public:
    Ref<GameObject> board;

    void awake() override;
    void nasednoutNaSkate2();
    void sesednoutZeSkate2();
};

}  // namespace st
