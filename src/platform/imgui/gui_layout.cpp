/*
 * Settles the size and place of nodes held in one vector and linked by index. resolve runs four
 * passes whose order matters: measureWidth from the leaves up, placeX from the root down, then
 * measureHeight and placeY likewise. Heights come second because wrapped text must know its width.
 * shareOut splits spare room within a group, and resolveScroll repeats the passes for a scroll
 * view's content, which hangs off contentRoot instead of the child list.
 */
#include "platform/imgui/gui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/imgui/text_layout.h"

namespace st {

using Kind = LayoutNode::Kind;

// Links the node as the parent's last child, so children keep call order; a negative parent makes
// a root. Links are indices because the vector may move its nodes when it grows.
int LayoutTree::add(LayoutNode node, int parent) {
    node.parent = parent;
    int id = static_cast<int>(nodes_.size());
    nodes_.push_back(std::move(node));
    if (parent >= 0) {
        // Taken after push_back, which could have left an earlier reference dangling.
        LayoutNode& p = nodes_[static_cast<std::size_t>(parent)];
        if (p.lastChild >= 0)
            nodes_[static_cast<std::size_t>(p.lastChild)].next = id;
        else
            p.firstChild = id;
        p.lastChild = id;
    }
    return id;
}

// Touching margins overlap instead of adding up: 4 against 6 gives a gap of 6, not 10.
float LayoutTree::gap(int a, int b, bool vertical) const {
    const LayoutNode& x = (*this)[a];
    const LayoutNode& y = (*this)[b];
    return vertical ? std::max(x.margin.bottom, y.margin.top) : std::max(x.margin.right, y.margin.left);
}

// The lower bound wins when the two conflict: 50 held between 80 and 60 gives 80.
static float clampSize(float v, float lo, float hi) {
    return std::max(lo, std::min(v, hi));
}

// Spare room goes in equal shares to the flexible spaces, or without any to
// the stretching entries; none beyond its maximum, and what a capped entry
// cannot take goes to the others.
void LayoutTree::shareOut(int parent, bool alongWidth, float extra) {
    // One flexible space that stretches this way is enough to shut the other stretching entries
    // out of the sharing.
    bool anyFlexible = false;
    for (int c = (*this)[parent].firstChild; c >= 0; c = (*this)[c].next) {
        const LayoutNode& ch = (*this)[c];
        anyFlexible =
            anyFlexible || (ch.kind == Kind::Flexible && (alongWidth ? ch.stretchWidth : ch.stretchHeight));
    }
    int open = 0;
    for (int c = (*this)[parent].firstChild; c >= 0; c = (*this)[c].next) {
        LayoutNode& ch = (*this)[c];
        bool stretches = alongWidth ? ch.stretchWidth : ch.stretchHeight;
        ch.share = 0;
        // With no spare room, or a negative amount, nobody shares and the shares stay 0, so
        // entries overflow instead of shrinking.
        ch.sharing = extra > 0 && stretches && ((ch.kind == Kind::Flexible) == anyFlexible);
        open += ch.sharing;
    }
    // A round that meets a cap is followed by another with the rest. With 90 to share among three
    // entries, one having room for 10, the first round offers 30 and that entry takes 10; the next
    // gives the other two 40 each. A repeated round has closed at least one entry, so the loop
    // ends.
    while (extra > 1e-4f && open > 0) {
        float each = extra / static_cast<float>(open);
        bool capped = false;
        for (int c = (*this)[parent].firstChild; c >= 0; c = (*this)[c].next) {
            LayoutNode& ch = (*this)[c];
            if (!ch.sharing) continue;
            float room =
                (alongWidth ? ch.maxWidth - ch.measuredWidth : ch.maxHeight - ch.measuredHeight) - ch.share;
            if (room < each) {
                // An entry already larger than its maximum, as a fixed size can be, has negative
                // room; it gets nothing and is not shrunk.
                room = std::max(0.f, room);
                ch.share += room;
                extra -= room;
                ch.sharing = false;
                --open;
                capped = true;
            }
        }
        if (capped) continue;
        for (int c = (*this)[parent].firstChild; c >= 0; c = (*this)[c].next)
            if ((*this)[c].sharing) (*this)[c].share += each;
        break;
    }
}

// Children are measured before their group, as its width is made from theirs. Leaves measuredWidth
// and stretchWidth for placeX and shareOut.
void LayoutTree::measureWidth(int id) {
    LayoutNode& n = (*this)[id];
    float w = 0;
    bool stretch = false;
    switch (n.kind) {
        case Kind::Control:
            w = n.contentWidth;
            stretch = n.styleStretchWidth;
            break;
        case Kind::Space:
            w = n.vertical ? 0 : n.space;
            break;
        case Kind::Flexible:
            stretch = !n.vertical;
            break;
        case Kind::Group: {
            float inner = 0;
            bool anyStretch = false;
            for (int c = n.firstChild; c >= 0; c = (*this)[c].next) {
                measureWidth(c);
                const LayoutNode& ch = (*this)[c];
                anyStretch = anyStretch || ch.stretchWidth;
                // Across the direction the widest child counts; along it widths and gaps add up.
                // Two children 50 and 30 wide with margins of 4 need 4 + 50 + 4 + 30 + 4 = 92.
                if (n.vertical) {
                    inner = std::max(inner, ch.measuredWidth + ch.margin.horizontal());
                } else {
                    inner += ch.measuredWidth;
                    inner += ch.next >= 0 ? gap(c, ch.next, false) : ch.margin.right;
                    if (c == n.firstChild) inner += ch.margin.left;
                }
            }
            w = inner + n.padding.horizontal();
            stretch = !n.vertical || anyStretch;
            break;
        }
        case Kind::Scroll:
            measureWidth(n.contentRoot);
            // Room for the bar is counted just when it is sure to show; otherwise that depends on
            // heights, which are not known yet.
            w = (*this)[n.contentRoot].measuredWidth + (n.alwaysVertical ? n.barWidth : 0);
            stretch = true;
            break;
    }
    LayoutNode& m = (*this)[id];  // the vector did not grow, but keep the access fresh
    if (m.fixedWidth > 0) {
        w = m.fixedWidth;
        stretch = false;
    } else {
        w = clampSize(w, m.minWidth, m.maxWidth);
    }
    // An expand option has the last word, even over a fixed width.
    if (m.expandWidth >= 0) stretch = m.expandWidth != 0;
    m.measuredWidth = w;
    m.stretchWidth = stretch;
}

void LayoutTree::placeX(int id, float x, float w) {
    LayoutNode& n = (*this)[id];
    n.rect.x = x;
    n.rect.width = w;
    // A scroll view's content is placed by measureHeight and resolveScroll, not here.
    if (n.kind != Kind::Group) return;
    float innerX = x + n.padding.left;
    float innerW = w - n.padding.horizontal();
    if (n.vertical) {
        for (int c = n.firstChild; c >= 0; c = (*this)[c].next) {
            const LayoutNode& ch = (*this)[c];
            float cw = ch.stretchWidth ? innerW - ch.margin.horizontal() : ch.measuredWidth;
            placeX(c, innerX + ch.margin.left, std::max(0.f, cw));
        }
        return;
    }
    // Must add up widths and gaps the way measureWidth does, or the spare room would be wrong.
    // With 200 inside and 92 used, shareOut hands out 108.
    float used = 0;
    for (int c = n.firstChild; c >= 0; c = (*this)[c].next) {
        const LayoutNode& ch = (*this)[c];
        used += ch.measuredWidth;
        used += ch.next >= 0 ? gap(c, ch.next, false) : ch.margin.right;
        if (c == n.firstChild) used += ch.margin.left;
    }
    shareOut(id, true, innerW - used);
    float cx = innerX;
    for (int c = (*this)[id].firstChild; c >= 0; c = (*this)[c].next) {
        const LayoutNode& ch = (*this)[c];
        if (c == (*this)[id].firstChild) cx += ch.margin.left;
        float cw = ch.measuredWidth + ch.share;
        float after = ch.next >= 0 ? gap(c, ch.next, false) : 0;
        placeX(c, cx, cw);
        cx += cw + after;
    }
}

// Needs placeX to have set this node's rect.width, because wrapped text is measured at that width.
void LayoutTree::measureHeight(int id) {
    LayoutNode& n = (*this)[id];
    float h = 0;
    bool stretch = false;
    switch (n.kind) {
        case Kind::Control:
            h = n.contentHeight;
            if (n.wrapFont) {
                // Padding may exceed the width, so at least 1 pixel is kept to wrap in.
                float wrapWidth = std::max(1.f, n.rect.width - n.padding.horizontal());
                h = std::ceil(measureText(*n.wrapFont, n.wrapSize, n.wrapText, wrapWidth).y) +
                    n.padding.vertical();
            }
            stretch = n.styleStretchHeight;
            break;
        case Kind::Space:
            h = n.vertical ? n.space : 0;
            break;
        case Kind::Flexible:
            stretch = n.vertical;
            break;
        case Kind::Group: {
            float inner = 0;
            bool anyStretch = false;
            for (int c = n.firstChild; c >= 0; c = (*this)[c].next) {
                measureHeight(c);
                const LayoutNode& ch = (*this)[c];
                anyStretch = anyStretch || ch.stretchHeight;
                if (!n.vertical) {
                    inner = std::max(inner, ch.measuredHeight + ch.margin.vertical());
                } else {
                    inner += ch.measuredHeight;
                    inner += ch.next >= 0 ? gap(c, ch.next, true) : ch.margin.bottom;
                    if (c == n.firstChild) inner += ch.margin.top;
                }
            }
            h = inner + n.padding.vertical();
            stretch = anyStretch;
            break;
        }
        case Kind::Scroll: {
            stretch = true;
            if (n.fixedHeight > 0) break;  // its content does not change its size
            int c = n.contentRoot;
            float cw = n.rect.width - (n.alwaysVertical ? n.barWidth : 0);
            // A trial at x 0 to learn the height; resolveScroll places the content for good.
            placeX(c, 0, std::max(cw, (*this)[c].measuredWidth));
            measureHeight(c);
            h = (*this)[c].measuredHeight;
            break;
        }
    }
    LayoutNode& m = (*this)[id];
    if (m.fixedHeight > 0) {
        h = m.fixedHeight;
        stretch = false;
    } else {
        h = clampSize(h, m.minHeight, m.maxHeight);
    }
    if (m.expandHeight >= 0) stretch = m.expandHeight != 0;
    m.measuredHeight = h;
    m.stretchHeight = stretch;
}

void LayoutTree::placeY(int id, float y, float h) {
    LayoutNode& n = (*this)[id];
    n.rect.y = y;
    n.rect.height = h;
    // The view's final height is known only now, and with it whether a bar is needed.
    if (n.kind == Kind::Scroll) {
        resolveScroll(id);
        return;
    }
    if (n.kind != Kind::Group) return;
    float innerY = y + n.padding.top;
    float innerH = h - n.padding.vertical();
    if (!n.vertical) {
        for (int c = n.firstChild; c >= 0; c = (*this)[c].next) {
            const LayoutNode& ch = (*this)[c];
            float ch_h = ch.stretchHeight ? innerH - ch.margin.vertical() : ch.measuredHeight;
            placeY(c, innerY + ch.margin.top, std::max(0.f, ch_h));
        }
        return;
    }
    float used = 0;
    for (int c = n.firstChild; c >= 0; c = (*this)[c].next) {
        const LayoutNode& ch = (*this)[c];
        used += ch.measuredHeight;
        used += ch.next >= 0 ? gap(c, ch.next, true) : ch.margin.bottom;
        if (c == n.firstChild) used += ch.margin.top;
    }
    shareOut(id, false, innerH - used);
    float cy = innerY;
    for (int c = (*this)[id].firstChild; c >= 0; c = (*this)[c].next) {
        const LayoutNode& ch = (*this)[c];
        if (c == (*this)[id].firstChild) cy += ch.margin.top;
        float chh = ch.measuredHeight + ch.share;
        float after = ch.next >= 0 ? gap(c, ch.next, true) : 0;
        placeY(c, cy, chh);
        cy += chh + after;
    }
}

// Decides on the bar first, then the visible width, the scroll limits and the content's place. The
// bar takes width away, which can make wrapped text taller, so everything after it depends on that
// choice.
void LayoutTree::resolveScroll(int id) {
    int c = (*this)[id].contentRoot;
    const Rect view = (*this)[id].rect;
    const float barWidth = (*this)[id].barWidth;
    const float natural = (*this)[c].measuredWidth;
    bool bar = (*this)[id].alwaysVertical;
    if (!bar) {
        // Without a bar first; a bar only when the content is then too tall.
        placeX(c, 0, std::max(view.width, natural));
        measureHeight(c);
        bar = (*this)[c].measuredHeight > view.height;
    }
    const float visibleWidth = std::max(0.f, view.width - (bar ? barWidth : 0));
    const float contentWidth = std::max(visibleWidth, natural);

    LayoutNode& n = (*this)[id];
    n.verticalBar = bar;
    n.viewRect = {view.x, view.y, visibleWidth, view.height};
    n.maxScroll.x = std::max(0.f, contentWidth - visibleWidth);
    n.appliedScroll.x = clampSize(n.scroll.x, 0, n.maxScroll.x);
    const float originX = view.x - n.appliedScroll.x;
    const bool remeasure = bar;  // the widths changed from the first try (or it was never made)
    placeX(c, originX, contentWidth);
    // Without a bar the content width equals the first try's, so those heights still hold.
    if (remeasure) measureHeight(c);

    const float contentHeight = (*this)[c].measuredHeight;
    LayoutNode& m = (*this)[id];
    m.contentSize = {contentWidth, contentHeight};
    m.maxScroll.y = std::max(0.f, contentHeight - view.height);
    // Content 500 high in a view of 200 can scroll by 300, so a request for 350 is drawn at 300.
    m.appliedScroll.y = clampSize(m.scroll.y, 0, m.maxScroll.y);
    // Moved up by the scroll, and at least as high as the view so that stretching entries can fill
    // it.
    placeY(c, view.y - m.appliedScroll.y, std::max(contentHeight, view.height));
}

void LayoutTree::resolve(int root, const Rect& box) {
    measureWidth(root);
    placeX(root, box.x, box.width);
    measureHeight(root);
    placeY(root, box.y, box.height);
}

}  // namespace st
