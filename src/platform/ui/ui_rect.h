#pragma once
// Where a widget object sits inside its parent (the nearest parent with a
// UiRect, or the canvas), in the canvas's reference units. Anchors are
// fractions of the parent (0,0 top-left, 1,1 bottom-right): equal anchors pin
// a point, different ones stretch with the parent. `position` moves the pivot
// from its anchor point; `size` is the size (added to the anchors' span when
// they stretch).
#include "platform/engine/component.h"
#include "platform/imgui/gui_types.h"

namespace st {

class Canvas;
class GameObject;

class UiRect : public Component {
public:
    UiRect() = default;
    // A rectangle pinned at an anchor point.
    UiRect(Vec2 anchor, Vec2 pivotAt, Vec2 pos, Vec2 sz)
        : anchorMin(anchor), anchorMax(anchor), pivot(pivotAt), position(pos), size(sz) {}

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 30};

    // Fills the parent, less `inset` on each side.
    void stretchToParent(Offsets inset = {});

    // The rectangle in reference units, given the parent's.
    Rect rectIn(const Rect& parent) const;
};

// The canvas an object belongs to: the outermost one on it or its parents. A
// canvas inside another is placed like any widget object of the outer one and
// only shows or hides its part.
Canvas* canvasOf(const GameObject& obj);
// The object's rectangle in reference units of its canvas.
Rect referenceRectOf(const GameObject& obj);
// The object's rectangle in screen pixels; empty when it is on no canvas.
Rect screenRectOf(const GameObject& obj);
// The object's UiRect, added when it has none.
UiRect& uiRect(GameObject& obj);

}  // namespace st
