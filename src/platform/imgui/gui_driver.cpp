/*
 * Looks controls up in the GUI's current list and turns taps and edits into input for the engine.
 * The lookups filter by visibility, text and kind and hand out pointers into that list, so use a
 * result before running the next frame. tap and tapAt just queue pointer events; click, typeInto
 * and setText also run frames so that the GUI acts on them.
 */
#include "platform/imgui/gui_driver.h"

#include <sstream>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/imgui/gui_system.h"

namespace st {

// Runs in the constructor's initialiser list, because the gui_ reference needs an existing Gui; a
// missing one throws there.
static Gui& requireGui(Engine& engine) {
    Gui* g = findGui(engine);
    if (!g) throw std::logic_error("GuiDriver: the engine has no GUI installed");
    return *g;
}

GuiDriver::GuiDriver(Engine& engine) : engine_(engine), gui_(requireGui(engine)) {}

const std::vector<GuiControl>& GuiDriver::controls() const {
    return gui_.controls();
}

std::vector<const GuiControl*> GuiDriver::findAll(std::string_view text,
                                                  std::optional<ControlKind> kind) const {
    std::vector<const GuiControl*> out;
    for (const GuiControl& c : gui_.controls())
        if (c.visible() && c.text == text && (!kind || c.kind == *kind)) out.push_back(&c);
    return out;
}

static bool interactive(const GuiControl& c) {
    return c.kind == ControlKind::Button || c.kind == ControlKind::TextField;
}

const GuiControl* GuiDriver::find(std::string_view text, std::optional<ControlKind> kind) const {
    auto all = findAll(text, kind);
    const GuiControl* best = nullptr;
    // A later control replaces the pick unless that would trade a button or text field for another
    // kind: button "Play" followed by label "Play" keeps the button, while a second button "Play"
    // takes over.
    for (const GuiControl* c : all)
        if (!best || interactive(*c) || !interactive(*best)) best = c;
    return best;
}

// The last match in drawing order wins, without find's preference for buttons and text fields.
const GuiControl* GuiDriver::findStartingWith(std::string_view prefix,
                                              std::optional<ControlKind> kind) const {
    const GuiControl* best = nullptr;
    for (const GuiControl& c : gui_.controls())
        if (c.visible() && c.text.compare(0, prefix.size(), prefix) == 0 && (!kind || c.kind == *kind))
            best = &c;
    return best;
}

std::vector<std::string> GuiDriver::texts(ControlKind kind) const {
    std::vector<std::string> out;
    for (const GuiControl& c : gui_.controls())
        if (c.visible() && c.kind == kind) out.push_back(c.text);
    return out;
}

// typeInto and setText count their fieldIndex in this list, so hiding a field shifts the numbers
// of those after it.
std::vector<const GuiControl*> GuiDriver::textFields() const {
    std::vector<const GuiControl*> out;
    for (const GuiControl& c : gui_.controls())
        if (c.visible() && c.kind == ControlKind::TextField) out.push_back(&c);
    return out;
}

std::string GuiDriver::describe() const {
    std::ostringstream out;
    for (const GuiControl& c : gui_.controls()) {
        if (!c.visible() || c.kind == ControlKind::Group || c.kind == ControlKind::Area) continue;
        out << toString(c.kind) << " \"" << c.text << "\" (" << c.rect.x << ", " << c.rect.y << ", "
            << c.rect.width << " x " << c.rect.height << ")";
        if (!c.enabled) out << " disabled";
        if (c.focused) out << " focused";
        if (!c.style.empty()) out << " style=" << c.style;
        out << '\n';
    }
    return out.str();
}

bool GuiDriver::tapAt(float x, float y) {
    engine_.input().pointerDown(x, y);
    engine_.input().pointerUp(x, y);
    return true;
}

bool GuiDriver::tap(std::string_view text) {
    const GuiControl* c = find(text);
    if (!c) return false;
    // A button 100 high with just its top 40 showing is tapped at 20; the full rectangle's centre,
    // 50, would lie outside its clip.
    Vec2 p = c->visibleRect().center();
    return tapAt(p.x, p.y);
}

bool GuiDriver::click(std::string_view text) {
    if (!tap(text)) return false;
    engine_.frame();
    return true;
}

bool GuiDriver::typeInto(int fieldIndex, std::string_view typed) {
    auto fields = textFields();
    if (fieldIndex < 0 || fieldIndex >= static_cast<int>(fields.size())) return false;
    // Kept by value, since the pointers in fields may not outlast the frames run below.
    Vec2 p = fields[static_cast<std::size_t>(fieldIndex)]->visibleRect().center();
    tapAt(p.x, p.y);
    engine_.frame();
    engine_.input().typeText(std::string(typed));
    engine_.frame();
    return true;
}

bool GuiDriver::setText(int fieldIndex, std::string text) {
    auto fields = textFields();
    if (fieldIndex < 0 || fieldIndex >= static_cast<int>(fields.size())) return false;
    // Goes by the field's key, so no tap is sent first.
    gui_.replaceText(fields[static_cast<std::size_t>(fieldIndex)]->key, std::move(text));
    engine_.frame();
    return true;
}

}  // namespace st
