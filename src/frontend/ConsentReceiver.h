#pragma once
// Sits on the menu object and answers the consent windows' message `start`:
// true after "Yes" in the "Luminati" window, false after "Yes" in the
// advertising window. It remembers the latest answer in the preference
// store, where the advertising layer reads it.
#include "platform/engine/component.h"

namespace st {

class ConsentReceiver : public Component {
public:
    void awake() override;

private:
    void remember(bool luminati);
};

}  // namespace st
