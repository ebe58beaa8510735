/*
 * Works out where objects sit by walking up the transform tree to the outermost canvas and
 * applying each UiRect to its parent's rectangle on the way back. Results stay in reference units
 * until screenRectOf multiplies them by the canvas scale.
 */
#include "platform/ui/ui_rect.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"

namespace st {

// With the default anchors, pivot and size in an 800x480 parent, the pivot lands at 400,240 and
// the rectangle starts at 350,225.
Rect UiRect::rectIn(const Rect& p) const {
    float ax0 = p.x + anchorMin.x * p.width, ay0 = p.y + anchorMin.y * p.height;
    float ax1 = p.x + anchorMax.x * p.width, ay1 = p.y + anchorMax.y * p.height;
    float w = (ax1 - ax0) + size.x, h = (ay1 - ay0) + size.y;
    float px = ax0 + (ax1 - ax0) * pivot.x + position.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + position.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

void UiRect::stretchToParent(Offsets inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0, 0};
    position = {inset.left, inset.top};
    // The anchors already span the parent, so a negative size shrinks that span by the insets.
    size = {-inset.horizontal(), -inset.vertical()};
}

Canvas* canvasOf(const GameObject& obj) {
    Canvas* outermost = nullptr;
    // Goes on to the root without stopping at the first canvas, so the last one found is the
    // outermost.
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>()) outermost = c;
    return outermost;
}

Rect referenceRectOf(const GameObject& obj) {
    const Transform* parent = obj.transform().parent();
    const bool outermost = !parent || !canvasOf(parent->gameObject());
    // Only the outermost canvas supplies the screen area; a nested one falls through to its own
    // UiRect.
    if (const Canvas* c = obj.getComponent<Canvas>(); c && outermost) return c->referenceRect();
    Rect parentRect = parent ? referenceRectOf(parent->gameObject()) : Rect{};
    if (const UiRect* r = obj.getComponent<UiRect>()) return r->rectIn(parentRect);
    return parentRect;
}

Rect screenRectOf(const GameObject& obj) {
    const Canvas* c = canvasOf(obj);
    if (!c) return {};
    Rect r = referenceRectOf(obj);
    float k = c->scaleFactor();
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

UiRect& uiRect(GameObject& obj) {
    if (UiRect* r = obj.getComponent<UiRect>()) return *r;
    return obj.addComponent<UiRect>();
}

}  // namespace st
