#include "platform/imgui/gui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/imgui/text_layout.h"

namespace st {

using Kind = LayoutNode::Kind;

int LayoutTree::add(LayoutNode node, int parent) {
    node.parent = parent;
    int id = static_cast<int>(nodes_.size());
    nodes_.push_back(std::move(node));
    if (parent >= 0) {
        LayoutNode& p = nodes_[static_cast<std::size_t>(parent)];
        if (p.lastChild >= 0)
            nodes_[static_cast<std::size_t>(p.lastChild)].next = id;
        else
            p.firstChild = id;
        p.lastChild = id;
    }
    return id;
}

float LayoutTree::gap(int a, int b, bool vertical) const {
    const LayoutNode& x = (*this)[a];
    const LayoutNode& y = (*this)[b];
    return vertical ? std::max(x.margin.bottom, y.margin.top) : std::max(x.margin.right, y.margin.left);
}

static float clampSize(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// Shares `extra` equally among the receivers, none beyond its limit; what a
// capped receiver cannot take goes to the others.
static std::vector<float> shareOut(const std::vector<float>& natural, const std::vector<float>& limit,
                                   const std::vector<bool>& receives, float extra) {
    std::vector<float> out(natural.size(), 0);
    std::vector<bool> open = receives;
    while (extra > 1e-4f) {
        int n = 0;
        for (bool o : open) n += o;
        if (n == 0) break;
        float share = extra / static_cast<float>(n);
        bool capped = false;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (!open[i]) continue;
            float room = limit[i] - natural[i] - out[i];
            if (room < share) {
                out[i] += std::max(0.f, room);
                extra -= std::max(0.f, room);
                open[i] = false;
                capped = true;
            }
        }
        if (capped) continue;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (open[i]) out[i] += share;
        break;
    }
    return out;
}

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
    if (m.expandWidth >= 0) stretch = m.expandWidth != 0;
    m.measuredWidth = w;
    m.stretchWidth = stretch;
}

void LayoutTree::placeX(int id, float x, float w) {
    LayoutNode& n = (*this)[id];
    n.rect.x = x;
    n.rect.width = w;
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
    float used = 0;
    bool anyFlexible = false;
    std::vector<int> kids;
    for (int c = n.firstChild; c >= 0; c = (*this)[c].next) {
        const LayoutNode& ch = (*this)[c];
        kids.push_back(c);
        used += ch.measuredWidth;
        used += ch.next >= 0 ? gap(c, ch.next, false) : ch.margin.right;
        if (c == n.firstChild) used += ch.margin.left;
        anyFlexible = anyFlexible || (ch.kind == Kind::Flexible && ch.stretchWidth);
    }
    std::vector<float> natural, limit;
    std::vector<bool> receives;
    for (int c : kids) {
        const LayoutNode& ch = (*this)[c];
        natural.push_back(ch.measuredWidth);
        limit.push_back(ch.maxWidth);
        receives.push_back(ch.stretchWidth && ((ch.kind == Kind::Flexible) == anyFlexible));
    }
    std::vector<float> more = shareOut(natural, limit, receives, innerW - used);
    float cx = innerX;
    for (std::size_t k = 0; k < kids.size(); ++k) {
        int c = kids[k];
        const LayoutNode& ch = (*this)[c];
        if (c == n.firstChild) cx += ch.margin.left;
        float cw = ch.measuredWidth + more[k];
        float after = ch.next >= 0 ? gap(c, ch.next, false) : 0;
        placeX(c, cx, cw);
        cx += cw + after;
    }
}

void LayoutTree::measureHeight(int id) {
    LayoutNode& n = (*this)[id];
    float h = 0;
    bool stretch = false;
    switch (n.kind) {
        case Kind::Control:
            h = n.contentHeight;
            if (n.wrapFont) {
                float wrapWidth = std::max(1.f, n.rect.width - n.padding.horizontal());
                h = std::ceil(measureText(*n.wrapFont, n.wrapSize, n.wrapText, wrapWidth).y) + n.padding.vertical();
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
            int c = n.contentRoot;
            float cw = n.rect.width - (n.alwaysVertical ? n.barWidth : 0);
            placeX(c, 0, std::max(cw, (*this)[c].measuredWidth));
            measureHeight(c);
            h = (*this)[c].measuredHeight;
            stretch = true;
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
    bool anyFlexible = false;
    std::vector<int> kids;
    for (int c = n.firstChild; c >= 0; c = (*this)[c].next) {
        const LayoutNode& ch = (*this)[c];
        kids.push_back(c);
        used += ch.measuredHeight;
        used += ch.next >= 0 ? gap(c, ch.next, true) : ch.margin.bottom;
        if (c == n.firstChild) used += ch.margin.top;
        anyFlexible = anyFlexible || (ch.kind == Kind::Flexible && ch.stretchHeight);
    }
    std::vector<float> natural, limit;
    std::vector<bool> receives;
    for (int c : kids) {
        const LayoutNode& ch = (*this)[c];
        natural.push_back(ch.measuredHeight);
        limit.push_back(ch.maxHeight);
        receives.push_back(ch.stretchHeight && ((ch.kind == Kind::Flexible) == anyFlexible));
    }
    std::vector<float> more = shareOut(natural, limit, receives, innerH - used);
    float cy = innerY;
    for (std::size_t k = 0; k < kids.size(); ++k) {
        int c = kids[k];
        const LayoutNode& ch = (*this)[c];
        if (c == n.firstChild) cy += ch.margin.top;
        float chh = ch.measuredHeight + more[k];
        float after = ch.next >= 0 ? gap(c, ch.next, true) : 0;
        placeY(c, cy, chh);
        cy += chh + after;
    }
}

void LayoutTree::resolveScroll(int id) {
    int c = (*this)[id].contentRoot;
    const Rect view = (*this)[id].rect;
    bool bar = (*this)[id].alwaysVertical;
    float barWidth = (*this)[id].barWidth;

    auto layoutAt = [&](float width) {
        float contentWidth = std::max(width, (*this)[c].measuredWidth);
        placeX(c, 0, contentWidth);
        measureHeight(c);
        return contentWidth;
    };
    float contentWidth = layoutAt(view.width - (bar ? barWidth : 0));
    if (!bar && (*this)[c].measuredHeight > view.height) {
        bar = true;
        contentWidth = layoutAt(view.width - barWidth);
    }
    float contentHeight = (*this)[c].measuredHeight;

    LayoutNode& n = (*this)[id];
    n.verticalBar = bar;
    n.viewRect = {view.x, view.y, std::max(0.f, view.width - (bar ? barWidth : 0)), view.height};
    n.contentSize = {contentWidth, contentHeight};
    n.maxScroll = {std::max(0.f, contentWidth - n.viewRect.width), std::max(0.f, contentHeight - view.height)};
    n.appliedScroll = {clampSize(n.scroll.x, 0, n.maxScroll.x), clampSize(n.scroll.y, 0, n.maxScroll.y)};
    Vec2 origin{n.viewRect.x - n.appliedScroll.x, n.viewRect.y - n.appliedScroll.y};
    placeX(c, origin.x, contentWidth);
    placeY(c, origin.y, std::max(contentHeight, view.height));
}

void LayoutTree::resolve(int root, const Rect& box) {
    measureWidth(root);
    placeX(root, box.x, box.width);
    measureHeight(root);
    placeY(root, box.y, box.height);
}

}  // namespace st
