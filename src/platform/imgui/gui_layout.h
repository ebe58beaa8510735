#pragma once
// Automatic layout of the GUI: groups stack their entries left to right
// (horizontal) or top to bottom (vertical). Sizes are settled in two rounds,
// widths first, then heights for those widths (wrapped text grows taller when
// narrow):
//   - an entry's natural size is its content (text plus padding), unless a
//     width/height option or the style's fixed size gives one;
//   - along a group's direction, spare room goes in equal shares to its
//     flexible spaces; a group without any gives it in equal shares to the
//     entries that stretch (text fields, buttons and horizontal groups
//     stretch in width by default); without either the entries keep their
//     natural size, packed from the start;
//   - across a group, a stretching entry fills the group's inner size, the
//     others keep their natural size, aligned to the left or top;
//   - neighbours are set apart by the larger of their touching margins;
//     margins at a group's edges and padding of styled groups are inside it;
//   - entries that do not fit overflow the group (its area clips them).
// Scroll views take the size their options give (or stretch), and lay out
// their content at the view's width minus the vertical bar when that shows.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "platform/imgui/font.h"
#include "platform/imgui/gui_types.h"

namespace st {

namespace layout {

struct Option {
    enum class Kind { Width, Height, MinWidth, MaxWidth, MinHeight, MaxHeight, ExpandWidth, ExpandHeight };
    Kind kind;
    float value;
};

constexpr Option width(float w) {
    return {Option::Kind::Width, w};
}
constexpr Option height(float h) {
    return {Option::Kind::Height, h};
}
constexpr Option minWidth(float w) {
    return {Option::Kind::MinWidth, w};
}
constexpr Option maxWidth(float w) {
    return {Option::Kind::MaxWidth, w};
}
constexpr Option minHeight(float h) {
    return {Option::Kind::MinHeight, h};
}
constexpr Option maxHeight(float h) {
    return {Option::Kind::MaxHeight, h};
}
constexpr Option expandWidth(bool on) {
    return {Option::Kind::ExpandWidth, on ? 1.f : 0.f};
}
constexpr Option expandHeight(bool on) {
    return {Option::Kind::ExpandHeight, on ? 1.f : 0.f};
}

}  // namespace layout

using LayoutOptions = std::initializer_list<layout::Option>;

struct LayoutNode {
    enum class Kind { Control, Space, Flexible, Group, Scroll };
    Kind kind = Kind::Control;
    bool vertical = true;  // groups; for spaces and flexible spaces: the parent's direction
    int parent = -1, firstChild = -1, lastChild = -1, next = -1;

    // Sizing
    float contentWidth = 0, contentHeight = 0;  // natural size of a control, padding included
    float fixedWidth = 0, fixedHeight = 0;      // > 0: fixed
    float minWidth = 0, maxWidth = std::numeric_limits<float>::infinity();
    float minHeight = 0, maxHeight = std::numeric_limits<float>::infinity();
    int expandWidth = -1, expandHeight = -1;  // -1: by the style and content; 0/1: an option said so
    bool styleStretchWidth = false, styleStretchHeight = false;
    Offsets margin, padding;
    float space = 0;

    // Wrapped text: the height follows the width.
    const Font* wrapFont = nullptr;
    float wrapSize = 0;
    std::string wrapText;

    // Scroll views
    int contentRoot = -1;
    Vec2 scroll;
    bool alwaysHorizontal = false, alwaysVertical = false;
    float barWidth = 15;

    // Results (screen pixels)
    float measuredWidth = 0, measuredHeight = 0;
    bool stretchWidth = false, stretchHeight = false;
    Rect rect;
    // Scroll views: the content's size and origin, the bar, the largest scroll.
    Vec2 contentSize;
    Rect viewRect;  // the visible part of the content (without the bar)
    bool verticalBar = false;
    Vec2 maxScroll;
    Vec2 appliedScroll;  // the scroll drawn, clamped to the content

    // Working space while the parent shares out spare room.
    float share = 0;
    bool sharing = false;
};

class LayoutTree {
public:
    void clear() { nodes_.clear(); }
    int add(LayoutNode node, int parent);
    LayoutNode& operator[](int i) { return nodes_[static_cast<std::size_t>(i)]; }
    const LayoutNode& operator[](int i) const { return nodes_[static_cast<std::size_t>(i)]; }
    std::size_t size() const { return nodes_.size(); }

    // Lays out the group `root` in `box`: the root keeps exactly that box.
    void resolve(int root, const Rect& box);

private:
    void measureWidth(int n);
    void placeX(int n, float x, float w);
    void measureHeight(int n);
    void placeY(int n, float y, float h);
    void resolveScroll(int n);
    float gap(int a, int b, bool vertical) const;
    // Gives the children of `parent` their shares of `extra` along its direction.
    void shareOut(int parent, bool alongWidth, float extra);

    std::vector<LayoutNode> nodes_;
};

}  // namespace st
