/*
 * Finds widgets by object name or visible text and feeds presses at their screen positions into
 * the engine's input. Lookups are made afresh on each call from the engine's present state, so
 * nothing is cached between frames. A tap only queues input, while a click or slider drag also
 * runs the frame that acts on it.
 */
#include "platform/ui/widget_driver.h"

#include <sstream>

#include "platform/engine/engine.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"

namespace st {

std::vector<WidgetRecord> WidgetDriver::widgets() const {
    std::vector<WidgetRecord> out;
    for (const UiSystem::Placed& p : UiSystem::placedWidgets(engine_))
        out.push_back({p.widget, p.widget->kind(), p.widget->gameObject().path(), p.widget->text(), p.rect,
                       p.widget->interactive(), p.widget->interactable});
    return out;
}

static bool nameMatches(const GameObject& obj, const std::string& name) {
    if (obj.name() == name) return true;
    std::string path = obj.path();
    if (path == name) return true;
    // The match must begin at a path step: "Menu/Play" answers to "Play" but not to "lay".
    return path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           path[path.size() - name.size() - 1] == '/';
}

Widget* WidgetDriver::find(const std::string& nameOrText) const {
    auto shown = UiSystem::shownWidgets(engine_);
    // Walking backwards makes the front-most match win. Names are tried on all shown widgets
    // first, so a name match beats a text match that lies further forward.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if ((*it)->interactive() && nameMatches((*it)->gameObject(), nameOrText)) return *it;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if ((*it)->interactive() && (*it)->text() == nameOrText) return *it;
    return nullptr;
}

Label* WidgetDriver::label(const std::string& objectName) const {
    // Scene objects are walked directly, not the shown widgets, so hidden labels are found too;
    // the active scene goes first.
    for (Scene* scene : {&engine_.activeScene(), &engine_.keptScene()})
        for (GameObject* o : scene->objects())
            if (!o->destroyed() && nameMatches(*o, objectName))
                if (Label* l = o->getComponent<Label>()) return l;
    return nullptr;
}

std::string WidgetDriver::labelText(const std::string& objectName) const {
    Label* l = label(objectName);
    return l ? l->text() : std::string();
}

std::string WidgetDriver::describe() const {
    std::ostringstream out;
    for (const WidgetRecord& w : widgets()) {
        out << w.kind << ' ' << w.object << " \"" << w.text << "\" (" << w.rect.x << ", " << w.rect.y << ", "
            << w.rect.width << " x " << w.rect.height << ")";
        if (w.interactive && !w.interactable) out << " not interactable";
        out << '\n';
    }
    return out.str();
}

bool WidgetDriver::tap(const std::string& nameOrText) {
    Widget* w = find(nameOrText);
    if (!w) return false;
    Vec2 c = w->screenRect().center();
    engine_.input().pointerDown(c.x, c.y);
    // Both halves of the press are queued before a frame runs, at the same point.
    engine_.input().pointerUp(c.x, c.y);
    return true;
}

bool WidgetDriver::click(const std::string& nameOrText) {
    if (!tap(nameOrText)) return false;
    engine_.frame();
    return true;
}

bool WidgetDriver::dragSlider(const std::string& name, float value) {
    auto* s = dynamic_cast<Slider*>(find(name));
    if (!s) return false;
    Rect r = s->screenRect();
    // With a range of 0 to 10, value 7.5 gives 0.75, or x = 250 on a slider from 100 to 300. An
    // empty range would divide by zero, so it presses the left end.
    float t = s->maxValue != s->minValue ? (value - s->minValue) / (s->maxValue - s->minValue) : 0;
    float x = r.x + r.width * clamp01(t);
    // The maximum value lands exactly on the right edge; this keeps the press just inside.
    if (x >= r.xMax()) x = r.xMax() - 0.001f;
    float y = r.y + r.height / 2;
    engine_.input().pointerDown(x, y);
    engine_.input().pointerUp(x, y);
    engine_.frame();
    return true;
}

}  // namespace st
