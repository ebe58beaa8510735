/*
 * Gives a control kind its lower-case name, the word GuiDriver::describe prints at the start of a
 * control's line.
 */
#include "platform/imgui/gui_control.h"

namespace st {

const char* toString(ControlKind kind) {
    switch (kind) {
        case ControlKind::Box:
            return "box";
        case ControlKind::Label:
            return "label";
        case ControlKind::Button:
            return "button";
        case ControlKind::TextField:
            return "textfield";
        case ControlKind::Texture:
            return "texture";
        case ControlKind::Window:
            return "window";
        case ControlKind::Area:
            return "area";
        case ControlKind::Group:
            return "group";
        case ControlKind::ScrollView:
            return "scrollview";
    }
    // Reached only by a value outside the listed kinds; without a default case the compiler can
    // warn when a new kind lacks a name.
    return "?";
}

}  // namespace st
