#pragma once
// A scene button's advertisement: shown whenever one is ready, whatever the
// advertising manager's cooldown.
#include "platform/engine/component.h"

namespace st {

class UnityAdsPlay : public Component {
public:
    void reklamka();
};

}  // namespace st
