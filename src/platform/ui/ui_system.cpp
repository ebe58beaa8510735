/*
 * Lists the visible widgets of every enabled root canvas from back to front, and uses that one
 * order for both drawing and hit testing. beginFrame sends the pointer and the other touches
 * through route, which ties each press to the widget it began on until release. draw paints the
 * list afresh and keeps a record of each widget drawn.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace st {

// A null font library is replaced by the standard one, so draw can dereference fonts_.
UiSystem::UiSystem(std::shared_ptr<FontLibrary> fonts)
    : fonts_(fonts ? std::move(fonts) : FontLibrary::standard()) {}

// Depth first from a canvas, carrying the parent's rectangle down.
static void collect(GameObject& obj, const Rect& parent, float scale, std::vector<UiSystem::Placed>& out) {
    // Returning here drops the whole subtree, not just this object.
    if (obj.destroyed() || !obj.activeInHierarchy()) return;
    // A canvas inside another shows its part only while it is switched on.
    if (const Canvas* nested = obj.getComponent<Canvas>(); nested && !nested->enabled()) return;
    Rect r = parent;
    // The rectangle is settled in a pass of its own, so a widget listed before the UiRect among
    // the components is still placed by it.
    for (const auto& c : obj.components()) {
        if (c->destroyed()) continue;
        if (auto* rect = dynamic_cast<const UiRect*>(c.get())) r = rect->rectIn(parent);
    }
    for (const auto& c : obj.components()) {
        auto* w = dynamic_cast<Widget*>(c.get());
        if (w && !w->destroyed() && w->enabled())
            out.push_back({w, {r.x * scale, r.y * scale, r.width * scale, r.height * scale}, scale});
    }
    // Children come after their parent's widgets and so lie in front of them.
    for (Transform* c : obj.transform().children()) collect(c->gameObject(), r, scale, out);
}

std::vector<UiSystem::Placed> UiSystem::placedWidgets(Engine& engine) {
    std::vector<Canvas*> canvases;
    for (Scene* scene : {&engine.activeScene(), &engine.keptScene()})
        for (GameObject* root : scene->roots())
            if (Canvas* c = root->getComponent<Canvas>(); c && c->enabled() && root->activeInHierarchy())
                canvases.push_back(c);
    // The sort is stable, so canvases of equal sortOrder keep the order they were gathered in,
    // with those of the kept scene in front of the active scene's.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Placed> out;
    for (Canvas* c : canvases) {
        GameObject& root = c->gameObject();
        Rect ref = c->referenceRect();
        float scale = c->scaleFactor();
        // Widgets on the canvas object itself cover the whole canvas and lie behind all its
        // children.
        for (Widget* w : root.getComponents<Widget>())
            if (w->enabled()) out.push_back({w, {0, 0, ref.width * scale, ref.height * scale}, scale});
        for (Transform* child : root.transform().children()) collect(child->gameObject(), ref, scale, out);
    }
    return out;
}

std::vector<Widget*> UiSystem::shownWidgets(Engine& engine) {
    std::vector<Widget*> out;
    for (const Placed& p : placedWidgets(engine)) out.push_back(p.widget);
    return out;
}

// Searches from front to back for the first raycast target under the point, then climbs its
// parents to an interactive widget that is shown. A picture inside a button thus leads to the
// button.
Widget* UiSystem::handlerAt(Engine& engine, Vec2 p) {
    auto widgets = placedWidgets(engine);
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        if (!it->widget->raycastTarget || !it->rect.contains(p.x, p.y)) continue;
        for (const Transform* t = &it->widget->transform(); t; t = t->parent())
            for (Widget* h : t->gameObject().getComponents<Widget>())
                if (h->interactive() && h->shown()) return h;
        return nullptr;  // something that is not interactive is in front
    }
    return nullptr;
}

void UiSystem::route(Engine& engine, Press& press, Vec2 at, bool wentDown, bool held, bool wentUp) {
    if (wentDown) {
        press.widget = handlerAt(engine, at);
        // The press holds a Ref, so the widget is fetched again at each use and may have gone
        // since the last frame.
        if (Widget* w = press.widget.get()) w->pointerDown(at, w->screenRect());
    } else if (held && (at.x != press.last.x || at.y != press.last.y)) {
        // Drags go to the pressed widget even when the pointer has left its rectangle.
        if (Widget* w = press.widget.get(); w && w->shown()) w->pointerDrag(at, w->screenRect());
    }
    // Not an else branch: a press and release within one frame must deliver both calls.
    if (wentUp) {
        Ref<Widget> pressed = press.widget;
        // Cleared before pointerUp runs, so the press has already ended when the widget reacts.
        press.widget.reset();
        if (Widget* w = pressed.get(); w && w->shown()) {
            // Being within the rectangle is not enough: if something else now lies in front, the
            // release counts as outside.
            bool inside = w->screenRect().contains(at.x, at.y) && handlerAt(engine, at) == w;
            w->pointerUp(at, inside);
        }
    }
    press.last = at;
}

void UiSystem::beginFrame(Engine& engine) {
    const Input& in = engine.input();
    const PointerState& p = in.pointer();
    route(engine, pointerPress_, {p.x, p.y}, p.wentDown, p.held, p.wentUp);
    // The other fingers press their own buttons: move with one, attack with another.
    for (const TouchState& t : in.touches()) {
        if (t.id == in.primaryTouch()) continue;
        route(engine, touchPresses_[t.id], {t.x, t.y}, t.wentDown, t.held, t.wentUp);
        // Erased only after the release has been routed; a later touch with the same id then
        // starts with an empty press.
        if (!t.held) touchPresses_.erase(t.id);
    }
}

void UiSystem::draw(Engine& engine) {
    drawList_.clear();
    drawn_.clear();
    Rect screen{0, 0, static_cast<float>(engine.settings().screenWidth),
                static_cast<float>(engine.settings().screenHeight)};
    for (const Placed& p : placedWidgets(engine)) {
        WidgetPainter painter(drawList_, *fonts_, p.scale, screen);
        // The number set here is the index that this widget's record gets in drawn_ below, so the
        // push must stay after it, once per widget.
        painter.setControl(static_cast<int>(drawn_.size()));
        p.widget->draw(painter, p.rect);
        drawn_.push_back({p.widget, p.widget->kind(), p.widget->gameObject().path(), p.widget->text(), p.rect,
                          p.widget->interactive(), p.widget->interactable});
    }
}

// Can be called repeatedly: an existing system is returned rather than a second one added.
UiSystem& installUi(Engine& engine) {
    if (UiSystem* u = engine.findSystem<UiSystem>()) return *u;
    return engine.addSystem(std::make_unique<UiSystem>());
}

UiSystem* findUi(Engine& engine) {
    return engine.findSystem<UiSystem>();
}

}  // namespace st
