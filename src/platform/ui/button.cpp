/*
 * Turns a release inside the button, or a direct press, into onClick and takes its text from the
 * first label found.
 */
#include "platform/ui/button.h"

#include "platform/engine/game_object.h"
#include "platform/ui/label.h"

namespace st {

std::string Button::text() const {
    if (const Label* l = gameObject().getComponentInChildren<Label>()) return l->text();
    return {};
}

void Button::pointerUp(Vec2, bool inside) {
    if (inside) press();
}

void Button::press() {
    if (interactable) onClick.invoke();
}

}  // namespace st
