/*
 * Widgets are put together in layers: a child object gets a rectangle, then a sprite, label,
 * button or slider component. Framed widgets are two sprites, an outline-coloured one and a
 * smaller face as its child. New objects go into the parent's scene, and the caller gets a
 * reference to the object or its main component to adjust further.
 */
#include "content/interface_builders.h"

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_rect.h"

namespace st {

namespace {
constexpr float kOutlineWidth = 3;

GameObject& child(GameObject& parent, const std::string& name) { return parent.scene().createObject(name, &parent); }

// The face inside an outline, drawn after it.
GameObject& face(GameObject& outlined, Color fill) {
    GameObject& f = child(outlined, "Face");
    // The inset leaves a 3-unit rim of the parent's sprite showing on each side, and that rim is
    // the outline.
    uiRect(f).stretchToParent({kOutlineWidth, kOutlineWidth, kOutlineWidth, kOutlineWidth});
    f.addComponent<Sprite>("", fill);
    return f;
}
}  // namespace

GameObject& placedObject(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject& o = child(parent, name);
    // The anchor is passed twice, for the parent's point and the object's own. With anchor {1, 1}
    // and pos {-10, -10} the bottom-right corner sits 10 units inside the parent's.
    o.addComponent<UiRect>(anchor, anchor, pos, size);
    return o;
}

GameObject& groupObject(GameObject& parent, const std::string& name) {
    GameObject& o = child(parent, name);
    uiRect(o).stretchToParent();
    return o;
}

Label& textLabel(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                 Vec2 size, float fontSize, bool bold, Color colour) {
    Label& l = placedObject(parent, name, anchor, pos, size).addComponent<Label>(text);
    l.fontSize = fontSize;
    l.bold = bold;
    l.color = colour;
    return l;
}

GameObject& framedPanel(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color fill) {
    GameObject& o = placedObject(parent, name, anchor, pos, size);
    o.addComponent<Sprite>("", look::kOutline);
    face(o, fill);
    return o;
}

GameObject& screenShade(GameObject& parent, const std::string& name, Color shade) {
    GameObject& o = groupObject(parent, name);
    o.addComponent<Sprite>("", shade);
    return o;
}

Button& captionButton(GameObject& parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
                      Vec2 size, Color fill, float fontSize) {
    GameObject& o = placedObject(parent, name, anchor, pos, size);
    o.addComponent<Sprite>("", look::kOutline);
    // The button sits on the outer object, so the outline rim belongs to it as well as the face.
    Button& b = o.addComponent<Button>();
    GameObject& f = face(o, fill);
    // A lighter band along the top gives the face some depth.
    GameObject& shine = child(f, "Shine");
    // The anchors span the face's top edge, so the width of 0 adds nothing to the stretched width.
    // The height is a share of the whole button: 50 units tall gives a band of 20.
    auto& band = shine.addComponent<UiRect>();
    band.anchorMin = {0, 0};
    band.anchorMax = {1, 0};
    band.pivot = {0, 0};
    band.size = {0, size.y * 0.4f};
    // Decoration only: it must not take taps meant for the button under it.
    shine.addComponent<Sprite>("", Color{1, 1, 1, 0.14f}).raycastTarget = false;
    // A child of the button object, not of the face, so the insets of 6 and 2 count from the outer
    // edge.
    Label& l = child(o, "Caption").addComponent<Label>(caption);
    uiRect(l.gameObject()).stretchToParent({6, 2, 6, 2});
    l.fontSize = fontSize;
    l.bold = true;
    return b;
}

Slider& dragSlider(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, int steps) {
    Slider& s = placedObject(parent, name, anchor, pos, size).addComponent<Slider>();
    s.steps = steps;
    s.trackColor = Color{0, 0, 0, 0.55f};
    s.fillColor = look::kPrimary;
    s.handleColor = Color{1, 0.95f, 0.85f, 1};
    return s;
}

Slider& fractionBar(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color fill) {
    Slider& s = placedObject(parent, name, anchor, pos, size).addComponent<Slider>();
    // Display only: it cannot be dragged, lets taps through and has a clear handle, so just the
    // track and fill show.
    s.interactable = false;
    s.raycastTarget = false;
    s.trackColor = Color{0.2f, 0.2f, 0.22f, 1};
    s.fillColor = fill;
    s.handleColor = Color::clear();
    return s;
}

}  // namespace st
