#pragma once
// The first scene's component: loads the scene after it in the build order
// in the background and shows how far the load has come on its bar.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class Slider;

class Loading : public Component {
public:
    Ref<Slider> slider;  // the progress bar

    void start() override;

private:
    Routine nacitani();
};

}  // namespace st
