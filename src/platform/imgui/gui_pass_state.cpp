/*
 * Collects the controls of a GUI pass in call order and turns them into final rectangles, draw
 * commands and press targets. While building, items, layout nodes and pending commands are
 * recorded without final places, since sizes are settled only once the layout is complete.
 * resolveFrames then settles the frames and must run before finishItems, which places and sorts
 * the items and fills controls_, drawList_, targets_ and scrolls_. Keys from makeKey match
 * controls to the hover, press, focus and click state.
 */
#include "platform/imgui/gui_pass_state.h"

#include <algorithm>
#include <cmath>

#include "platform/imgui/text_layout.h"
#include "platform/imgui/utf8.h"

namespace st {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ull;
}

std::uint64_t hashText(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    // Read as unsigned char so that bytes above 127, as in UTF-8 text, are not sign-extended
    // before the xor.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

// The style's own font comes first, then the skin's, then the default. Bold text stays in the
// regular face when the font has no bold one.
FontPtr GuiPassState::fontFor(const GuiStyle& s) const {
    FontPtr f = s.font ? s.font : (skin_->font ? skin_->font : defaultFont_);
    if (s.fontStyle == FontStyle::Bold && f->boldFace()) f = f->boldFace();
    return f;
}

int GuiPassState::fontSizeFor(const GuiStyle& s) const {
    if (s.fontSize > 0) return s.fontSize;
    return skin_->fontSize > 0 ? skin_->fontSize : 14;
}

// ---------------------------------------------------------------- building

GuiPassState::Frame& GuiPassState::frame() {
    return frames_[static_cast<std::size_t>(frameStack_.back())];
}

// Builds the key from window, kind, text and a count of equal controls: two "OK" buttons in one
// window get ordinals 0 and 1. A control keeps its key while these four stay the same, so adding
// another "OK" before them shifts the ordinals.
std::uint64_t GuiPassState::makeKey(ControlKind kind, std::string_view text) {
    std::uint64_t partial =
        mix(mix(static_cast<std::uint64_t>(frame().windowId + 2), static_cast<std::uint64_t>(kind)),
            hashText(text));
    // The counts have to start afresh for each pass, or keys would not repeat.
    int ordinal = ordinals_[partial]++;
    // Setting the lowest bit keeps a key from being 0, which stands for no key in addItem and
    // stateFor.
    return mix(partial, static_cast<std::uint64_t>(ordinal)) | 1;
}

// Records a control with the tint, enabled flag, frame and depth in force now. Returns an index
// rather than a reference, as items_ may move its entries when it grows.
int GuiPassState::addItem(ControlKind kind, std::string_view text, const GuiStyle* style, std::uint64_t key) {
    Item it;
    it.info.kind = kind;
    it.info.text = std::string(text);
    it.info.tint = color_;
    it.info.enabled = enabled_;
    const Frame& f = frame();
    it.info.windowId = f.windowId;
    it.info.depth = f.windowId >= 0 ? f.windowDepth : depth_;
    if (style) it.info.style = style->name;
    it.info.key = key;
    // The test for a non-zero key keeps controls without one from matching an unset hover, press
    // or focus key.
    it.info.hovered = key && key == hoverKey_;
    it.info.pressed = key && key == pressedKey_ && input_.pointer.held;
    it.info.focused = key && key == focusKey_;
    it.frame = currentFrame();
    it.seq = static_cast<int>(items_.size());
    it.firstPending = static_cast<int>(pending_.size());
    items_.push_back(std::move(it));
    return static_cast<int>(items_.size() - 1);
}

int GuiPassState::addAbsolute(ControlKind kind, const Rect& r, std::string_view text, const GuiStyle* style,
                              std::uint64_t key) {
    int i = addItem(kind, text, style, key);
    // In the frame's coordinates; placeItems adds the frame's origin.
    items_[static_cast<std::size_t>(i)].local = r;
    return i;
}

// Made at the first layout call, so a frame without one keeps a negative root and resolveFrames
// has nothing to lay out for it. groups starts with the root, which endGroup never pops.
void GuiPassState::ensureRoot(Frame& f) {
    if (f.root >= 0) return;
    LayoutNode root;
    root.kind = LayoutNode::Kind::Group;
    root.vertical = true;
    root.padding = f.rootPadding;
    f.root = tree_.add(root, -1);
    f.groups.assign(1, f.root);
}

int GuiPassState::addLayoutNode(LayoutNode node) {
    Frame& f = frame();
    ensureRoot(f);
    int parent = f.groups.back();
    // measureWidth and measureHeight use this to give a space its size along the parent's
    // direction alone.
    if (node.kind == LayoutNode::Kind::Space || node.kind == LayoutNode::Kind::Flexible)
        node.vertical = tree_[parent].vertical;
    return tree_.add(std::move(node), parent);
}

// Has to run after the style's values are copied in, since options overwrite them; of two options
// of one kind the later wins. A width or height of 0 lifts the style's fixed size, as only values
// above 0 count as fixed.
void GuiPassState::applyOptions(LayoutNode& n, LayoutOptions options) {
    using K = layout::Option::Kind;
    for (const layout::Option& o : options) switch (o.kind) {
            case K::Width:
                n.fixedWidth = o.value;
                break;
            case K::Height:
                n.fixedHeight = o.value;
                break;
            case K::MinWidth:
                n.minWidth = o.value;
                break;
            case K::MaxWidth:
                n.maxWidth = o.value;
                break;
            case K::MinHeight:
                n.minHeight = o.value;
                break;
            case K::MaxHeight:
                n.maxHeight = o.value;
                break;
            case K::ExpandWidth:
                n.expandWidth = o.value != 0;
                break;
            case K::ExpandHeight:
                n.expandHeight = o.value != 0;
                break;
        }
}

// Measures the content, then adds a node and an item and ties them together through the item's
// node index. With a texture, its size counts and the text is not measured.
int GuiPassState::addLayoutControl(ControlKind kind, std::string_view text, const GuiStyle& s,
                                   LayoutOptions options, std::uint64_t key, const TexturePtr& tex) {
    LayoutNode n;
    n.kind = LayoutNode::Kind::Control;
    n.padding = s.padding;
    n.margin = s.margin;
    n.styleStretchWidth = s.stretchWidth;
    n.styleStretchHeight = s.stretchHeight;
    n.fixedWidth = s.fixedWidth;
    n.fixedHeight = s.fixedHeight;
    if (tex) {
        n.contentWidth = static_cast<float>(tex->width) + s.padding.horizontal();
        n.contentHeight = static_cast<float>(tex->height) + s.padding.vertical();
    } else {
        FontPtr font = fontFor(s);
        float size = static_cast<float>(fontSizeFor(s));
        Vec2 m = measureText(*font, size, text);
        n.contentWidth = std::ceil(m.x) + s.padding.horizontal();
        n.contentHeight = std::ceil(m.y) + s.padding.vertical();
        if (s.wordWrap) {
            // A raw pointer, so the font must stay alive until resolveFrames has run
            // measureHeight, which replaces the height found here with the wrapped one.
            n.wrapFont = font.get();
            n.wrapSize = size;
            n.wrapText = std::string(text);
        }
    }
    applyOptions(n, options);
    int node = addLayoutNode(std::move(n));
    int item = addItem(kind, text, &s, key);
    items_[static_cast<std::size_t>(item)].node = node;
    return item;
}

void GuiPassState::beginGroup(bool vertical, const GuiStyle* s, LayoutOptions options) {
    LayoutNode n;
    n.kind = LayoutNode::Kind::Group;
    n.vertical = vertical;
    if (s) {
        n.padding = s->padding;
        n.margin = s->margin;
        n.fixedWidth = s->fixedWidth;
        n.fixedHeight = s->fixedHeight;
    }
    applyOptions(n, options);
    int node = addLayoutNode(std::move(n));
    int item = addItem(ControlKind::Group, {}, s, 0);
    items_[static_cast<std::size_t>(item)].node = node;
    // Queued ahead of the children, so that it lies behind them at equal depth and layer.
    if (s) drawBackground(item, *s, GuiStyle::State::Normal);
    frame().groups.push_back(node);
}

void GuiPassState::endGroup(bool vertical) {
    Frame& f = frame();
    // The size test comes first because groups can be empty before ensureRoot has run. A close in
    // the wrong direction is counted but still pops a group, while the root stays.
    if (f.groups.size() <= 1 || tree_[f.groups.back()].vertical != vertical) {
        ++unbalanced_;
        if (f.groups.size() <= 1) return;
    }
    f.groups.pop_back();
}

// As in endGroup, a mismatch is counted and still popped, and the bottom frame is kept so that
// frame() stays valid.
void GuiPassState::popFrame(int kind) {
    if (frameStack_.size() <= 1 || frame().kind != kind) {
        ++unbalanced_;
        if (frameStack_.size() <= 1) return;
    }
    frameStack_.pop_back();
}

// ---------------------------------------------------------------- drawing

GuiStyle::State GuiPassState::stateFor(std::uint64_t key) const {
    // The order of tests sets the priority: pressed beats focused, which beats hovered. A disabled
    // control looks normal whatever the pointer does.
    if (!key || !enabled_) return GuiStyle::State::Normal;
    if (key == pressedKey_ && input_.pointer.held) return GuiStyle::State::Active;
    if (key == focusKey_) return GuiStyle::State::Focused;
    if (key == hoverKey_) return GuiStyle::State::Hover;
    return GuiStyle::State::Normal;
}

// Add all commands of one item before those of the next: pendingCount spans from firstPending to
// the end of pending_, so a late command would pull other items' commands into this item's slice.
int GuiPassState::addPending(int item, DrawCommand cmd, int role, Offsets inset) {
    Item& it = items_[static_cast<std::size_t>(item)];
    cmd.tint = it.info.tint;
    cmd.enabled = it.info.enabled;
    cmd.depth = it.info.depth;
    pending_.push_back({item, std::move(cmd), role, inset});
    it.pendingCount = static_cast<int>(pending_.size()) - it.firstPending;
    return static_cast<int>(pending_.size() - 1);
}

void GuiPassState::drawBackground(int item, const GuiStyle& s, GuiStyle::State state) {
    const std::string& tex = s.backgroundTexture(state);
    std::optional<Color> fill = s.background(state);
    // A texture wins over a plain fill, whose colour then goes with it, or white if there is none.
    // Without a texture, a missing or fully transparent fill queues nothing.
    if (!tex.empty()) {
        DrawCommand c;
        c.kind = DrawKind::Texture;
        c.textureName = tex;
        c.color = fill.value_or(Color::white());
        c.border = s.border;
        addPending(item, std::move(c), Full);
    } else if (fill && fill->a > 0) {
        DrawCommand c;
        c.kind = DrawKind::Rect;
        c.color = *fill;
        addPending(item, std::move(c), Full);
    }
}

DrawCommand GuiPassState::textCommand(std::string_view text, const GuiStyle& s, GuiStyle::State state) const {
    DrawCommand c;
    c.kind = DrawKind::Text;
    c.text = std::string(text);
    c.font = fontFor(s);
    c.fontSize = fontSizeFor(s);
    c.alignment = s.alignment;
    c.color = s.textColor(state);
    return c;
}

void GuiPassState::drawText(int item, std::string_view text, const GuiStyle& s, GuiStyle::State state) {
    if (text.empty()) return;
    DrawCommand c = textCommand(text, s, state);
    c.wordWrap = s.wordWrap;
    // TextInset also cuts the text off at the control's rectangle; Inset leaves that to the
    // frame's clip.
    addPending(item, std::move(c), s.clipText ? TextInset : Inset, s.padding);
}

// Empty text is not skipped as in drawText, since the caret then still needs a place.
void GuiPassState::drawCaret(int item, std::string_view text, const GuiStyle& s) {
    DrawCommand c;
    c.kind = DrawKind::Rect;
    c.text = std::string(text);  // used to place the caret, then dropped
    c.font = fontFor(s);
    c.fontSize = fontSizeFor(s);
    c.alignment = s.alignment;
    c.color = s.textColor(GuiStyle::State::Focused);
    addPending(item, std::move(c), Caret, s.padding);
}

// ---------------------------------------------------------------- interaction

bool GuiPassState::consumeClick(std::uint64_t key) {
    if (key != clickedKey_) return false;
    // Cleared before the enabled test, so a click is reported once at most and a disabled control
    // swallows it.
    clickedKey_ = 0;
    if (!enabled_) return false;
    changed_ = true;
    return true;
}

// Applies a replacement first, then backspace, then typed characters, and cuts to maxLength last.
// In a focused field, "abc" with a backspace and a typed "d" becomes "abd".
std::string GuiPassState::edit(std::uint64_t key, std::string_view text, int maxLength) {
    if (key != focusKey_ && key != replaceKey_) return std::string(text);
    if (!enabled_) {
        if (key == focusKey_) focusKey_ = 0;
        return std::string(text);
    }
    std::string out(text);
    bool edited = false;
    if (key == replaceKey_) {
        out = replaceText_;
        replaceKey_ = 0;
        edited = true;
    }
    if (key == focusKey_) {
        if (input_.backspace && !out.empty()) {
            out = utf8::dropLast(out);
            edited = true;
        }
        for (std::size_t i = 0; i < input_.typed.size();) {
            std::size_t start = i;
            char32_t cp = utf8::next(input_.typed, i);
            // Control characters such as newline and tab are left out; the rest are copied as
            // their original bytes.
            if (cp < 0x20 || cp == 0x7F) continue;
            out.append(input_.typed, start, i - start);
            edited = true;
        }
    }
    // Text that was not edited comes back whole, even when longer than maxLength.
    if (!edited) return std::string(text);
    if (maxLength >= 0 && utf8::length(out) > static_cast<std::size_t>(maxLength))
        out = utf8::prefix(out, static_cast<std::size_t>(maxLength));
    // Typing "d" into "abc" with a limit of 3 is cut back to "abc" and does not count as a change.
    if (out != text) changed_ = true;
    return out;
}

// finishItems fills targets_ in drawing order, so searching from the back finds the front-most
// one. The pointer lasts only until the list is rebuilt.
const GuiPassState::Target* GuiPassState::targetAt(float x, float y) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it)
        if (it->area.contains(x, y)) return &*it;
    return nullptr;
}

const GuiPassState::Target* GuiPassState::target(std::uint64_t key) const {
    for (const Target& t : targets_)
        if (t.key == key) return &t;
    return nullptr;
}

// ---------------------------------------------------------------- finishing

void GuiPassState::resolveFrames() {
    // Relies on parents standing before their children in frames_, as origins and clips are built
    // from the parent's.
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        Frame& f = frames_[i];
        switch (f.kind) {
            case Frame::Screen:
                f.origin = {0, 0};
                f.clip = f.local;
                break;
            case Frame::Area: {
                const Frame& p = frames_[static_cast<std::size_t>(f.parent)];
                f.origin = {p.origin.x + f.local.x, p.origin.y + f.local.y};
                f.clip = Rect{f.origin.x, f.origin.y, f.local.width, f.local.height}.intersect(p.clip);
                break;
            }
            case Frame::Window:
                f.origin = {f.local.x, f.local.y};
                f.clip = Rect{f.local.x, f.local.y, f.local.width, f.local.height}.intersect(frames_[0].clip);
                break;
            case Frame::ScrollContent:
                break;  // placed by its scroll view, in the parent's layout
        }
        if (f.root < 0 || f.kind == Frame::ScrollContent) continue;
        Rect box{f.origin.x, f.origin.y, f.local.width, f.local.height};
        tree_.resolve(f.root, box);
        // Scroll views met in this layout place their content frames.
        for (std::size_t j = i + 1; j < frames_.size(); ++j) {
            Frame& c = frames_[j];
            if (c.kind != Frame::ScrollContent || c.scrollNode < 0) continue;
            const LayoutNode& n = tree_[c.scrollNode];
            // A scroll view in a layout still to be resolved has no size yet; a later turn of the
            // outer loop picks it up.
            if (n.rect.width == 0 && n.rect.height == 0 && n.contentSize.x == 0) continue;
            c.origin = {n.viewRect.x - n.appliedScroll.x, n.viewRect.y - n.appliedScroll.y};
            const Frame& p = frames_[static_cast<std::size_t>(c.parent)];
            c.clip = n.viewRect.intersect(p.clip);
        }
    }
}

// Final rectangles and clips: from the layout, or the plain rectangle in its
// frame's coordinates.
void GuiPassState::placeItems() {
    for (Item& it : items_) {
        const Frame& f = frames_[static_cast<std::size_t>(it.frame)];
        if (it.node >= 0) {
            const LayoutNode& n = tree_[it.node];
            it.info.rect = n.rect;
            if (it.info.kind == ControlKind::ScrollView) {
                it.info.scroll = n.appliedScroll;
                it.info.contentSize = n.contentSize;
                it.info.verticalBar = n.verticalBar;
            }
        } else {
            it.info.rect = {f.origin.x + it.local.x, f.origin.y + it.local.y, it.local.width,
                            it.local.height};
        }
        it.info.clip = f.clip;
    }
}

// Deeper first, then ordinary content before windows (back to front), then
// call order.
std::vector<int> GuiPassState::drawingOrder() const {
    // Layer 0 is content outside windows; windows follow from 1 in windowOrder_. With order {7,
    // 3}, window 7 gets layer 1 and window 3, in front of it, gets 2; an id not listed comes after
    // them.
    std::vector<int> frameLayer(frames_.size(), 0);
    for (std::size_t f = 0; f < frames_.size(); ++f) {
        int id = frames_[f].windowId;
        if (id < 0) continue;
        auto w = std::find(windowOrder_.begin(), windowOrder_.end(), id);
        frameLayer[f] = 1 + static_cast<int>(w - windowOrder_.begin());
    }
    struct SortKey {
        int depth, layer, index;
    };
    std::vector<SortKey> keys(items_.size());
    bool sorted = true;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        keys[i] = {items_[i].info.depth, frameLayer[static_cast<std::size_t>(items_[i].frame)],
                   static_cast<int>(i)};
        // Comparing neighbours is enough to tell that call order already is drawing order, and the
        // sort can be skipped.
        if (i > 0 && (keys[i].depth > keys[i - 1].depth ||
                      (keys[i].depth == keys[i - 1].depth && keys[i].layer < keys[i - 1].layer)))
            sorted = false;
    }
    if (!sorted)
        std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
            // Larger depth goes first and so ends up behind; the stable sort keeps call order
            // among equals.
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.layer < b.layer;
        });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const SortKey& k : keys) order.push_back(k.index);
    return order;
}

// Where a scroll view's bar and thumb sit, and how far a drag or a page moves it.
GuiPassState::ScrollGeometry GuiPassState::scrollGeometry(const Item& it) const {
    const LayoutNode& n = tree_[it.node];
    const Rect& rect = it.info.rect;
    ScrollGeometry geo;
    geo.bar = {n.viewRect.xMax(), rect.y, n.verticalBar ? n.barWidth : 0, rect.height};
    float total = std::max(n.contentSize.y, rect.height);
    // The thumb shows the visible share of the content, but is at least 20 high unless the bar
    // itself is shorter. With a view of 100 and content of 400 it is 25 high and travels 75;
    // scrolled by 150 of 300, it starts 37.5 down.
    float thumbH = total > 0 ? std::max(std::min(20.f, geo.bar.height), geo.bar.height * rect.height / total)
                             : geo.bar.height;
    geo.travel = std::max(0.f, geo.bar.height - thumbH);
    geo.maxScroll = n.maxScroll.y;
    geo.page = rect.height;
    float f = geo.maxScroll > 0 ? n.appliedScroll.y / geo.maxScroll : 0;
    geo.thumb = {geo.bar.x, geo.bar.y + geo.travel * f, geo.bar.width, thumbH};
    return geo;
}

// A waiting command gets its rectangle and clip from its control's final place.
void GuiPassState::placeCommand(DrawCommand& cmd, const Pending& pd, const Rect& rect, const Rect& clip,
                                const ScrollGeometry& geo) {
    cmd.clip = clip;
    switch (pd.role) {
        case Full:
            cmd.rect = rect;
            break;
        case Inset:
            cmd.rect = inset(rect, pd.inset);
            break;
        case TextInset:
            cmd.rect = inset(rect, pd.inset);
            cmd.clip = clip.intersect(rect);
            break;
        case Caret: {
            Rect textBox = inset(rect, pd.inset);
            // Lays the text out in the control's padded box to find where the last line ends; the
            // caret goes one pixel after it. lines.back() relies on getting at least one line.
            auto lines = placeText(*cmd.font, static_cast<float>(cmd.fontSize), cmd.text, textBox,
                                   cmd.alignment, false);
            float lh = cmd.font->lineHeight(static_cast<float>(cmd.fontSize));
            const PlacedLine& last = lines.back();
            cmd.rect = {last.x + last.width + 1, last.baseline - cmd.font->ascent(cmd.fontSize), 1, lh};
            cmd.text.clear();
            cmd.font.reset();
            cmd.clip = clip.intersect(rect);
            break;
        }
        case BarTrack:
            cmd.rect = geo.bar;
            break;
        case BarThumb:
            cmd.rect = geo.thumb;
            break;
    }
}

// What the next pass's presses are judged against.
void GuiPassState::addTarget(const GuiControl& c, const ScrollGeometry& geo) {
    // Kinds not listed get no target, so a press goes through them to what lies behind. Areas are
    // cut to the clip, so hidden parts take no presses.
    switch (c.kind) {
        case ControlKind::Button:
        case ControlKind::TextField:
        case ControlKind::Window:
            targets_.push_back({c.key, c.kind, c.rect.intersect(c.clip)});
            break;
        case ControlKind::ScrollView:
            // A scroll view is pressed on its bar alone; without a bar it has no target.
            if (!geo.bar.empty()) targets_.push_back({c.key, c.kind, geo.bar.intersect(c.clip)});
            break;
        default:
            break;
    }
}

void GuiPassState::finishItems() {
    placeItems();
    controls_.clear();
    drawList_.clear();
    targets_.clear();
    std::unordered_map<std::uint64_t, ScrollGeometry> scrolls;
    controls_.reserve(items_.size());
    // Walking in drawing order puts controls_, drawList_ and targets_ in the same back-to-front
    // order, which targetAt depends on.
    for (int index : drawingOrder()) {
        Item& it = items_[static_cast<std::size_t>(index)];
        // The index this control is about to get in controls_, by which its draw commands lead
        // back to it.
        const int control = static_cast<int>(controls_.size());
        ScrollGeometry geo;
        if (it.info.kind == ControlKind::ScrollView) scrolls[it.info.key] = geo = scrollGeometry(it);
        for (int p = it.firstPending; p < it.firstPending + it.pendingCount; ++p) {
            Pending& pd = pending_[static_cast<std::size_t>(p)];
            DrawCommand cmd = std::move(pd.cmd);
            cmd.control = control;
            placeCommand(cmd, pd, it.info.rect, it.info.clip, geo);
            if (cmd.rect.empty() || (cmd.kind == DrawKind::Rect && cmd.color.a <= 0)) continue;
            drawList_.push_back(std::move(cmd));
        }
        // Has to come before the move below, which takes the contents of it.info.
        addTarget(it.info, geo);
        controls_.push_back(std::move(it.info));
    }
    // Replaces the whole map, so views that are gone leave no old geometry behind.
    scrolls_ = std::move(scrolls);
}

}  // namespace st
