#pragma once
// Drives an engine's GUI the way a player would, for tests and the headless
// runner: reads what the last pass drew and taps controls through the
// engine's input (so presses go the real way: pointer down and up, then the
// next GUI pass reports them).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imgui/gui.h"

namespace st {

class Engine;

class GuiDriver {
public:
    // The engine must have its GUI installed (installGui).
    explicit GuiDriver(Engine& engine);

    const std::vector<GuiControl>& controls() const;
    // Visible controls with exactly this text, front-most last.
    std::vector<const GuiControl*> findAll(std::string_view text, std::optional<ControlKind> kind = {}) const;
    // The front-most visible control with this text (buttons and text fields
    // before other kinds), or null.
    const GuiControl* find(std::string_view text, std::optional<ControlKind> kind = {}) const;
    const GuiControl* findStartingWith(std::string_view prefix, std::optional<ControlKind> kind = {}) const;
    // Texts of the visible controls of a kind, in drawing order.
    std::vector<std::string> texts(ControlKind kind) const;
    std::vector<const GuiControl*> textFields() const;
    // One line per visible control: kind, text, rectangle, flags.
    std::string describe() const;

    // Queues pointer down and up at the middle of the control's visible part;
    // false when no visible control has this text.
    bool tap(std::string_view text);
    bool tapAt(float x, float y);
    // tap, then one frame so that the press is reported.
    bool click(std::string_view text);
    // Taps the text field (a frame gives it the keyboard), types, runs a frame.
    bool typeInto(int fieldIndex, std::string_view typed);
    // Replaces the field's text as one edit and runs a frame.
    bool setText(int fieldIndex, std::string text);

private:
    Engine& engine_;
    Gui& gui_;
};

}  // namespace st
