#pragma once
// Drives an engine's widgets the way a player would, for tests and the
// headless runner: reads labels and taps buttons, toggles and sliders
// through the engine's input, so taps take the real path.
#include <string>
#include <vector>

#include "platform/ui/ui_system.h"

namespace st {

class Engine;
class Label;

class WidgetDriver {
public:
    explicit WidgetDriver(Engine& engine) : engine_(engine) {}

    // The shown widgets now, back to front.
    std::vector<WidgetRecord> widgets() const;
    // A shown interactive widget whose object is named `name` (or whose path
    // ends with it), else one showing that text; null if none.
    Widget* find(const std::string& nameOrText) const;
    // The label on the named object (shown or not); null if none.
    Label* label(const std::string& objectName) const;
    std::string labelText(const std::string& objectName) const;
    std::string describe() const;

    // Queues pointer down and up over the widget; false when none is shown.
    bool tap(const std::string& nameOrText);
    // tap and one frame.
    bool click(const std::string& nameOrText);
    // Presses the named slider where `value` lies, then one frame.
    bool dragSlider(const std::string& name, float value);

private:
    Engine& engine_;
};

}  // namespace st
