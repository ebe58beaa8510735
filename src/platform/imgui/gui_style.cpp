/*
 * Resolves a style's look for a control state, looks styles up by name and builds the default
 * skin. The three public getters go through the private state(), which picks one StyleState, and
 * fall back to the normal state where that one leaves a gap. Text colour falls back alone, while
 * fill and texture fall back as a pair.
 */
#include "platform/imgui/gui_style.h"

#include <cctype>

namespace st {

static bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const StyleState& GuiStyle::state(State s) const {
    switch (s) {
        case State::Hover:
            return hover;
        case State::Active:
            return active;
        case State::Focused:
            return focused;
        case State::Normal:
            break;
    }
    return normal;
}

Color GuiStyle::textColor(State s) const {
    if (const auto& c = state(s).textColor) return *c;
    return normal.textColor.value_or(Color::white());
}

std::optional<Color> GuiStyle::background(State s) const {
    const StyleState& st = state(s);
    // A state that sets either a fill or a texture supplies both. With only a hover texture set,
    // this returns no fill, so normal's fill is not mixed in. backgroundTexture() must keep the
    // same test.
    if (st.background || !st.backgroundTexture.empty()) return st.background;
    return normal.background;
}

const std::string& GuiStyle::backgroundTexture(State s) const {
    const StyleState& st = state(s);
    if (st.background || !st.backgroundTexture.empty()) return st.backgroundTexture;
    return normal.backgroundTexture;
}

const GuiStyle* GuiSkin::find(std::string_view n) const {
    return const_cast<GuiSkin*>(this)->find(n);
}

GuiStyle* GuiSkin::find(std::string_view n) {
    // Built-in styles are searched first, so a custom style named "Button" is never returned. A
    // pointer into customStyles dangles once that vector reallocates.
    for (GuiStyle* s : {&box, &button, &label, &textField, &window, &scrollView, &verticalScrollbar,
                        &verticalScrollbarThumb})
        if (sameName(s->name, n)) return s;
    for (GuiStyle& s : customStyles)
        if (sameName(s.name, n)) return &s;
    return nullptr;
}

std::shared_ptr<GuiSkin> GuiSkin::makeDefault(FontPtr font) {
    auto skin = std::make_shared<GuiSkin>();
    skin->font = std::move(font);

    GuiStyle& box = skin->box;
    box.alignment = TextAnchor::UpperCenter;
    box.padding = Offsets::all(4);
    box.normal.background = {0.1f, 0.1f, 0.1f, 0.6f};

    GuiStyle& button = skin->button;
    button.alignment = TextAnchor::MiddleCenter;
    // Offsets are listed left, right, top, bottom: 6 pixels at the sides, 3 above and below.
    button.padding = {6, 6, 3, 3};
    button.stretchWidth = true;
    button.normal.background = {0.25f, 0.25f, 0.25f, 0.9f};
    button.hover.background = {0.35f, 0.35f, 0.35f, 0.95f};
    button.active.background = {0.15f, 0.15f, 0.15f, 1.f};

    GuiStyle& label = skin->label;
    label.padding = Offsets::all(2);

    GuiStyle& field = skin->textField;
    field.alignment = TextAnchor::MiddleLeft;
    field.padding = Offsets::all(3);
    field.stretchWidth = true;
    field.normal.background = {0.05f, 0.05f, 0.05f, 0.85f};
    field.hover.background = {0.1f, 0.1f, 0.1f, 0.9f};
    field.focused.background = {0.12f, 0.12f, 0.2f, 0.95f};
    // Copies the focused fill, so it has to come after the line that sets it.
    field.active.background = field.focused.background;

    GuiStyle& window = skin->window;
    window.alignment = TextAnchor::UpperCenter;
    window.padding = {8, 8, 22, 8};
    window.normal.background = {0.15f, 0.15f, 0.15f, 0.85f};

    skin->verticalScrollbar.normal.background = {0.05f, 0.05f, 0.05f, 0.5f};
    skin->verticalScrollbarThumb.normal.background = {0.5f, 0.5f, 0.5f, 0.9f};
    skin->verticalScrollbarThumb.hover.background = {0.65f, 0.65f, 0.65f, 0.95f};
    skin->verticalScrollbarThumb.active.background = {0.8f, 0.8f, 0.8f, 1.f};
    return skin;
}

}  // namespace st
