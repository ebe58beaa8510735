#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"

namespace st {

UiSystem::UiSystem(std::shared_ptr<FontLibrary> fonts) : fonts_(fonts ? std::move(fonts) : FontLibrary::standard()) {}

static void collect(GameObject& obj, std::vector<Widget*>& out) {
    if (obj.destroyed() || !obj.activeInHierarchy()) return;
    for (Widget* w : obj.getComponents<Widget>())
        if (w->enabled()) out.push_back(w);
    for (Transform* c : obj.transform().children()) collect(c->gameObject(), out);
}

std::vector<Widget*> UiSystem::shownWidgets(Engine& engine) {
    std::vector<Canvas*> canvases;
    for (Scene* scene : {&engine.activeScene(), &engine.keptScene()})
        for (GameObject* root : scene->roots())
            if (Canvas* c = root->getComponent<Canvas>(); c && c->enabled() && root->activeInHierarchy())
                canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Widget*> out;
    for (Canvas* c : canvases) collect(c->gameObject(), out);
    return out;
}

Widget* UiSystem::handlerAt(Engine& engine, Vec2 p) {
    auto widgets = shownWidgets(engine);
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        Widget* w = *it;
        if (!w->raycastTarget || !w->screenRect().contains(p.x, p.y)) continue;
        for (const Transform* t = &w->transform(); t; t = t->parent())
            for (Widget* h : t->gameObject().getComponents<Widget>())
                if (h->interactive() && h->shown()) return h;
        return nullptr;  // something that is not interactive is in front
    }
    return nullptr;
}

void UiSystem::beginFrame(Engine& engine) {
    const PointerState& p = engine.input().pointer();
    Vec2 at{p.x, p.y};
    if (p.wentDown) {
        pressed_ = handlerAt(engine, at);
        if (Widget* w = pressed_.get()) w->pointerDown(at, w->screenRect());
    } else if (p.held && (at.x != lastPointer_.x || at.y != lastPointer_.y)) {
        if (Widget* w = pressed_.get(); w && w->shown()) w->pointerDrag(at, w->screenRect());
    }
    if (p.wentUp) {
        Ref<Widget> pressed = pressed_;
        pressed_.reset();
        if (Widget* w = pressed.get(); w && w->shown()) {
            bool inside = w->screenRect().contains(at.x, at.y) && handlerAt(engine, at) == w;
            w->pointerUp(at, inside);
        }
    }
    lastPointer_ = at;
}

void UiSystem::draw(Engine& engine) {
    drawList_.clear();
    drawn_.clear();
    Rect screen{0, 0, static_cast<float>(engine.settings().screenWidth),
                static_cast<float>(engine.settings().screenHeight)};
    for (Widget* w : shownWidgets(engine)) {
        Canvas* c = w->canvas();
        Rect r = w->screenRect();
        WidgetPainter painter(drawList_, *fonts_, c ? c->scaleFactor() : 1.f, screen);
        painter.setControl(static_cast<int>(drawn_.size()));
        w->draw(painter, r);
        drawn_.push_back({w, w->kind(), w->gameObject().path(), w->text(), r, w->interactive(), w->interactable});
    }
}

UiSystem& installUi(Engine& engine) {
    if (UiSystem* u = engine.findSystem<UiSystem>()) return *u;
    return engine.addSystem(std::make_unique<UiSystem>());
}

UiSystem* findUi(Engine& engine) { return engine.findSystem<UiSystem>(); }

}  // namespace st
