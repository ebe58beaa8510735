#pragma once
// The base of the widgets on scene objects. A widget is shown while it is
// enabled on an active object under a canvas; its rectangle is its object's
// (see ui_rect.h). Shown widgets that are raycast targets catch taps: a tap
// goes to the front-most one under the pointer and from there to the nearest
// interactive widget on it or its parents (so a tap on a button's label
// presses the button). Raycast targets also keep taps from what is behind.
#include <string>

#include "platform/engine/component.h"
#include "platform/imgui/draw_list.h"
#include "platform/imgui/font.h"
#include "platform/imgui/gui_types.h"

namespace st {

class Canvas;
class FontLibrary;

// What widgets draw with: screen pixels, one list per frame.
class WidgetPainter {
public:
    WidgetPainter(DrawList& out, const FontLibrary& fonts, float scale, Rect screen)
        : out_(out), fonts_(fonts), scale_(scale), screen_(screen) {}

    float scale() const { return scale_; }
    void fill(const Rect& r, Color c);
    void sprite(const Rect& r, const std::string& name, Color c);
    void picture(const Rect& r, const TexturePtr& texture, Color c);
    void text(const Rect& r, const std::string& text, const FontPtr& font, bool bold, float size, Color c,
              TextAnchor alignment, bool wordWrap);
    void setControl(int index) { control_ = index; }

private:
    // A command on the screen's clip for the control being drawn.
    DrawCommand command(DrawKind kind, const Rect& r, Color c) const;

    DrawList& out_;
    const FontLibrary& fonts_;
    float scale_;
    Rect screen_;
    int control_ = -1;
};

class Widget : public Component {
public:
    bool raycastTarget = true;

    bool shown() const { return isActiveAndEnabled(); }
    Rect screenRect() const;
    Canvas* canvas() const;

    // A short name of the kind ("label", "button"...).
    virtual const char* kind() const = 0;
    // The text a player would read on it.
    virtual std::string text() const { return {}; }
    virtual void draw(WidgetPainter&, const Rect& /*screen*/) const {}

    // Interactive widgets (buttons, toggles, sliders) take the pointer.
    virtual bool interactive() const { return false; }
    bool interactable = true;
    virtual void pointerDown(Vec2 /*p*/, const Rect& /*screen*/) {}
    virtual void pointerDrag(Vec2 /*p*/, const Rect& /*screen*/) {}
    virtual void pointerUp(Vec2 /*p*/, bool /*inside*/) {}
};

}  // namespace st
