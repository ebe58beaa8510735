#pragma once
// A button: pointer down and up on it (or on anything drawn over it that
// belongs to it, like its label) raises onClick, while it is interactable.
// It draws nothing itself; a Sprite and a Label on it give its look.
#include <string>

#include "platform/ui/ui_event.h"
#include "platform/ui/widget.h"

namespace st {

class Button : public Widget {
public:
    UiEvent<> onClick;

    const char* kind() const override { return "button"; }
    // The text of the first label on it or its children.
    std::string text() const override;
    bool interactive() const override { return true; }
    void pointerUp(Vec2 p, bool inside) override;
    // Raises onClick as a tap would, when interactable.
    void press();
};

}  // namespace st
