#pragma once
// The widgets of one engine: taps are routed to them at the start of each
// frame (right after input), and each frame's draw step paints the shown
// widgets into a draw list (see draw_list.h).
//
// Drawing order, back to front: canvases by sort order (then scene order),
// and inside a canvas its objects depth first in child order, each object's
// widgets in the order they were added. Objects that are off hide their
// whole subtree.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/handle.h"
#include "platform/imgui/draw_list.h"
#include "platform/imgui/font_library.h"
#include "platform/ui/widget.h"

namespace st {

class Engine;

struct WidgetRecord {
    Widget* widget = nullptr;  // valid until objects are destroyed at the end of the frame
    std::string kind;
    std::string object;  // the object's path from its root
    std::string text;
    Rect rect;  // screen pixels
    bool interactive = false;
    bool interactable = false;
};

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(std::shared_ptr<FontLibrary> fonts = nullptr);

    void beginFrame(Engine& engine) override;
    void draw(Engine& engine) override;

    const DrawList& drawList() const { return drawList_; }
    // What the last draw step painted, back to front.
    const std::vector<WidgetRecord>& drawnWidgets() const { return drawn_; }

    struct Placed {
        Widget* widget;
        Rect rect;    // screen pixels
        float scale;  // its canvas's
    };
    // The shown widgets now, back to front, with their screen rectangles.
    static std::vector<Placed> placedWidgets(Engine& engine);
    static std::vector<Widget*> shownWidgets(Engine& engine);
    // The widget a tap at `p` would reach (front-most raycast target, then the
    // nearest interactive widget on it or its parents); null if none.
    static Widget* handlerAt(Engine& engine, Vec2 p);

private:
    std::shared_ptr<FontLibrary> fonts_;
    DrawList drawList_;
    std::vector<WidgetRecord> drawn_;
    // One press at a time per finger: the pointer's (the mouse, or the first
    // finger), and one for each other finger on the screen.
    struct Press {
        Ref<Widget> widget;
        Vec2 last;
    };
    void route(Engine& engine, Press& press, Vec2 at, bool wentDown, bool held, bool wentUp);
    Press pointerPress_;
    std::map<long, Press> touchPresses_;
};

UiSystem& installUi(Engine& engine);
UiSystem* findUi(Engine& engine);

}  // namespace st
