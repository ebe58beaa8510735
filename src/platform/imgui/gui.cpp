#include "platform/imgui/gui.h"

#include <algorithm>
#include <cmath>

#include "platform/imgui/text_layout.h"
#include "platform/imgui/utf8.h"

namespace st {

const char* toString(ControlKind kind) {
    switch (kind) {
        case ControlKind::Box:
            return "box";
        case ControlKind::Label:
            return "label";
        case ControlKind::Button:
            return "button";
        case ControlKind::TextField:
            return "textfield";
        case ControlKind::Texture:
            return "texture";
        case ControlKind::Window:
            return "window";
        case ControlKind::Area:
            return "area";
        case ControlKind::Group:
            return "group";
        case ControlKind::ScrollView:
            return "scrollview";
    }
    return "?";
}

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ull;
}

std::uint64_t hashText(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

Gui::Gui(std::shared_ptr<FontLibrary> fonts) : fonts_(fonts ? std::move(fonts) : FontLibrary::standard()) {
    defaultFont_ = fonts_->defaultFont();
    if (!defaultFont_) {
        auto placeholder = Font::placeholder("placeholder");
        fonts_->add(placeholder);
        defaultFont_ = placeholder;
    }
    defaultSkin_ = GuiSkin::makeDefault(defaultFont_);
    skin_ = defaultSkin_;
}

Gui::~Gui() = default;

// ---------------------------------------------------------------- the pass

void Gui::beginPass(const GuiInput& input) {
    input_ = input;
    inPass_ = true;
    beginComponentGui();
    frames_.clear();
    items_.clear();
    pending_.clear();
    tree_.clear();
    ordinals_.clear();
    Frame screen;
    screen.kind = Frame::Screen;
    screen.local = {0, 0, input.screenWidth, input.screenHeight};
    screen.clip = screen.local;
    frames_.push_back(screen);
    frameStack_.assign(1, 0);

    // What the pointer does to last pass's controls.
    const PointerState& p = input.pointer;
    const Target* hover = targetAt(p.x, p.y);
    hoverKey_ = hover && hover->kind != ControlKind::Window ? hover->key : 0;
    if (p.wentDown) {
        pressedKey_ = 0;
        focusKey_ = 0;
        dragKey_ = 0;
        if (hover && hover->kind == ControlKind::ScrollView) {
            const ScrollGeometry& g = scrolls_[hover->key];
            if (g.thumb.contains(p.x, p.y)) {
                dragKey_ = hover->key;
                dragStartY_ = p.y;
                dragStartScroll_ = g.travel > 0 ? (g.thumb.y - g.bar.y) / g.travel * g.maxScroll : 0;
            } else {
                pageKey_ = hover->key;
                pageDirection_ = p.y < g.thumb.y ? -1.f : 1.f;
            }
        } else if (hover && hover->kind != ControlKind::Window) {
            pressedKey_ = hover->key;
            if (hover->kind == ControlKind::TextField) focusKey_ = hover->key;
        }
    }
    if (p.wentUp) {
        if (pressedKey_) {
            const Target* t = target(pressedKey_);
            if (t && t->area.contains(p.x, p.y)) clickedKey_ = pressedKey_;
        }
        pressedKey_ = 0;
        dragKey_ = 0;
    } else if (!p.held) {
        pressedKey_ = 0;
        dragKey_ = 0;
    }
}

void Gui::beginComponentGui() {
    color_ = Color::white();
    enabled_ = true;
    depth_ = 0;
    changed_ = false;
    skin_ = defaultSkin_;
}

void Gui::endPass() {
    if (!inPass_) return;
    while (frameStack_.size() > 1) {
        ++unbalanced_;
        frameStack_.pop_back();
    }
    for (Frame& f : frames_)
        if (f.groups.size() > 1) unbalanced_ += static_cast<int>(f.groups.size() - 1);
    resolveFrames();
    finishItems();
    clickedKey_ = 0;
    pageKey_ = 0;
    replaceKey_ = 0;
    inPass_ = false;
    ++passes_;
}

// ---------------------------------------------------------------- state

void Gui::setSkin(GuiSkinPtr skin) {
    skin_ = skin ? std::move(skin) : defaultSkin_;
}

const GuiStyle& Gui::style(std::string_view name) const {
    if (const GuiStyle* s = skin_->find(name)) return *s;
    return plainStyle_;
}

FontPtr Gui::fontFor(const GuiStyle& s) const {
    FontPtr f = s.font ? s.font : (skin_->font ? skin_->font : defaultFont_);
    if (s.fontStyle == FontStyle::Bold && f->boldFace()) f = f->boldFace();
    return f;
}

int Gui::fontSizeFor(const GuiStyle& s) const {
    if (s.fontSize > 0) return s.fontSize;
    return skin_->fontSize > 0 ? skin_->fontSize : 14;
}

// ---------------------------------------------------------------- building

Gui::Frame& Gui::frame() {
    return frames_[static_cast<std::size_t>(frameStack_.back())];
}

std::uint64_t Gui::makeKey(ControlKind kind, std::string_view text) {
    std::uint64_t partial =
        mix(mix(static_cast<std::uint64_t>(frame().windowId + 2), static_cast<std::uint64_t>(kind)),
            hashText(text));
    int ordinal = ordinals_[partial]++;
    return mix(partial, static_cast<std::uint64_t>(ordinal)) | 1;
}

int Gui::addItem(ControlKind kind, std::string_view text, const GuiStyle* style, std::uint64_t key) {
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
    it.info.hovered = key && key == hoverKey_;
    it.info.pressed = key && key == pressedKey_ && input_.pointer.held;
    it.info.focused = key && key == focusKey_;
    it.frame = currentFrame();
    it.seq = static_cast<int>(items_.size());
    it.firstPending = static_cast<int>(pending_.size());
    items_.push_back(std::move(it));
    return static_cast<int>(items_.size() - 1);
}

int Gui::addAbsolute(ControlKind kind, const Rect& r, std::string_view text, const GuiStyle* style,
                     std::uint64_t key) {
    int i = addItem(kind, text, style, key);
    items_[static_cast<std::size_t>(i)].local = r;
    return i;
}

void Gui::ensureRoot(Frame& f) {
    if (f.root >= 0) return;
    LayoutNode root;
    root.kind = LayoutNode::Kind::Group;
    root.vertical = true;
    root.padding = f.rootPadding;
    f.root = tree_.add(root, -1);
    f.groups.assign(1, f.root);
}

int Gui::addLayoutNode(LayoutNode node) {
    Frame& f = frame();
    ensureRoot(f);
    int parent = f.groups.back();
    if (node.kind == LayoutNode::Kind::Space || node.kind == LayoutNode::Kind::Flexible)
        node.vertical = tree_[parent].vertical;
    return tree_.add(std::move(node), parent);
}

void Gui::applyOptions(LayoutNode& n, LayoutOptions options) {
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

int Gui::addLayoutControl(ControlKind kind, std::string_view text, const GuiStyle& s, LayoutOptions options,
                          std::uint64_t key, const TexturePtr& tex) {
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

void Gui::beginGroup(bool vertical, const GuiStyle* s, LayoutOptions options) {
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
    if (s) drawBackground(item, *s, GuiStyle::State::Normal);
    frame().groups.push_back(node);
}

void Gui::endGroup(bool vertical) {
    Frame& f = frame();
    if (f.groups.size() <= 1 || tree_[f.groups.back()].vertical != vertical) {
        ++unbalanced_;
        if (f.groups.size() <= 1) return;
    }
    f.groups.pop_back();
}

void Gui::popFrame(int kind) {
    if (frameStack_.size() <= 1 || frame().kind != kind) {
        ++unbalanced_;
        if (frameStack_.size() <= 1) return;
    }
    frameStack_.pop_back();
}

// ---------------------------------------------------------------- drawing

GuiStyle::State Gui::stateFor(std::uint64_t key) const {
    if (!key || !enabled_) return GuiStyle::State::Normal;
    if (key == pressedKey_ && input_.pointer.held) return GuiStyle::State::Active;
    if (key == focusKey_) return GuiStyle::State::Focused;
    if (key == hoverKey_) return GuiStyle::State::Hover;
    return GuiStyle::State::Normal;
}

int Gui::addPending(int item, DrawCommand cmd, int role, Offsets inset) {
    Item& it = items_[static_cast<std::size_t>(item)];
    cmd.tint = it.info.tint;
    cmd.enabled = it.info.enabled;
    cmd.depth = it.info.depth;
    pending_.push_back({item, std::move(cmd), role, inset});
    it.pendingCount = static_cast<int>(pending_.size()) - it.firstPending;
    return static_cast<int>(pending_.size() - 1);
}

void Gui::drawBackground(int item, const GuiStyle& s, GuiStyle::State state) {
    const std::string& tex = s.backgroundTexture(state);
    std::optional<Color> fill = s.background(state);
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

void Gui::drawText(int item, std::string_view text, const GuiStyle& s, GuiStyle::State state) {
    if (text.empty()) return;
    DrawCommand c;
    c.kind = DrawKind::Text;
    c.text = std::string(text);
    c.font = fontFor(s);
    c.fontSize = fontSizeFor(s);
    c.alignment = s.alignment;
    c.wordWrap = s.wordWrap;
    c.color = s.textColor(state);
    addPending(item, std::move(c), s.clipText ? TextInset : Inset, s.padding);
}

void Gui::drawCaret(int item, std::string_view text, const GuiStyle& s) {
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

bool Gui::consumeClick(std::uint64_t key) {
    if (key != clickedKey_) return false;
    clickedKey_ = 0;
    if (!enabled_) return false;
    changed_ = true;
    return true;
}

void Gui::replaceText(std::uint64_t key, std::string text) {
    replaceKey_ = key;
    replaceText_ = std::move(text);
}

std::string Gui::edit(std::uint64_t key, std::string_view text, int maxLength) {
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
            if (cp < 0x20 || cp == 0x7F) continue;
            out.append(input_.typed, start, i - start);
            edited = true;
        }
    }
    if (!edited) return std::string(text);
    if (maxLength >= 0 && utf8::length(out) > static_cast<std::size_t>(maxLength))
        out = utf8::prefix(out, static_cast<std::size_t>(maxLength));
    if (out != text) changed_ = true;
    return out;
}

const Gui::Target* Gui::targetAt(float x, float y) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it)
        if (it->area.contains(x, y)) return &*it;
    return nullptr;
}

const Gui::Target* Gui::target(std::uint64_t key) const {
    for (const Target& t : targets_)
        if (t.key == key) return &t;
    return nullptr;
}

// ---------------------------------------------------------------- controls at a rectangle

void Gui::box(const Rect& r, std::string_view text) {
    box(r, text, skin_->box);
}
void Gui::box(const Rect& r, std::string_view text, const GuiStyle& s) {
    int i = addAbsolute(ControlKind::Box, r, text, &s, 0);
    drawBackground(i, s, GuiStyle::State::Normal);
    drawText(i, text, s, GuiStyle::State::Normal);
}

void Gui::label(const Rect& r, std::string_view text) {
    label(r, text, skin_->label);
}
void Gui::label(const Rect& r, std::string_view text, const GuiStyle& s) {
    int i = addAbsolute(ControlKind::Label, r, text, &s, 0);
    drawBackground(i, s, GuiStyle::State::Normal);
    drawText(i, text, s, GuiStyle::State::Normal);
}

bool Gui::button(const Rect& r, std::string_view text) {
    return button(r, text, skin_->button);
}
bool Gui::button(const Rect& r, std::string_view text, const GuiStyle& s) {
    std::uint64_t key = makeKey(ControlKind::Button, text);
    int i = addAbsolute(ControlKind::Button, r, text, &s, key);
    GuiStyle::State state = stateFor(key);
    drawBackground(i, s, state);
    drawText(i, text, s, state);
    return consumeClick(key);
}

std::string Gui::textField(const Rect& r, std::string_view text, int maxLength) {
    return textField(r, text, maxLength, skin_->textField);
}
std::string Gui::textField(const Rect& r, std::string_view text, int maxLength, const GuiStyle& s) {
    std::uint64_t key = makeKey(ControlKind::TextField, {});
    std::string out = edit(key, text, maxLength);
    int i = addAbsolute(ControlKind::TextField, r, out, &s, key);
    GuiStyle::State state = stateFor(key);
    drawBackground(i, s, state);
    drawText(i, out, s, state);
    if (key == focusKey_ && enabled_) drawCaret(i, out, s);
    return out;
}

static DrawCommand textureCommand(const TexturePtr& tex) {
    DrawCommand c;
    c.kind = DrawKind::Texture;
    c.texture = tex;
    if (tex) c.textureName = tex->name;
    return c;
}

void Gui::drawTexture(const Rect& r, const TexturePtr& tex, ScaleMode mode) {
    Rect placed = r;
    DrawCommand c = textureCommand(tex);
    if (tex && tex->width > 0 && tex->height > 0 && mode != ScaleMode::StretchToFill && r.height > 0) {
        float texAspect = static_cast<float>(tex->width) / tex->height;
        float boxAspect = r.width / r.height;
        if (mode == ScaleMode::ScaleToFit) {
            if (texAspect > boxAspect) {
                float h = r.width / texAspect;
                placed = {r.x, r.y + (r.height - h) / 2, r.width, h};
            } else {
                float w = r.height * texAspect;
                placed = {r.x + (r.width - w) / 2, r.y, w, r.height};
            }
        } else if (texAspect > boxAspect) {
            float u = boxAspect / texAspect;
            c.uv = {(1 - u) / 2, 0, u, 1};
        } else {
            float v = texAspect / boxAspect;
            c.uv = {0, (1 - v) / 2, 1, v};
        }
    }
    int i = addAbsolute(ControlKind::Texture, placed, tex ? tex->name : std::string(), nullptr, 0);
    items_[static_cast<std::size_t>(i)].info.texture = tex;
    if (tex) addPending(i, std::move(c), Full);
}

Rect Gui::window(int id, const Rect& r, const std::function<void(int)>& contents, std::string_view title) {
    return window(id, r, contents, title, skin_->window);
}

Rect Gui::window(int id, const Rect& r, const std::function<void(int)>& contents, std::string_view title,
                 const GuiStyle& s) {
    if (std::find(windowOrder_.begin(), windowOrder_.end(), id) == windowOrder_.end())
        windowOrder_.push_back(id);
    Frame f;
    f.kind = Frame::Window;
    f.parent = 0;
    f.local = r;
    f.windowId = id;
    f.windowDepth = depth_;
    f.rootPadding = s.padding;
    frames_.push_back(std::move(f));
    frameStack_.push_back(static_cast<int>(frames_.size() - 1));
    ensureRoot(frame());

    std::uint64_t key = makeKey(ControlKind::Window, std::to_string(id));
    int i = addAbsolute(ControlKind::Window, {0, 0, r.width, r.height}, title, &s, key);
    drawBackground(i, s, GuiStyle::State::Normal);
    if (!title.empty()) {
        DrawCommand c;
        c.kind = DrawKind::Text;
        c.text = std::string(title);
        c.font = fontFor(s);
        c.fontSize = fontSizeFor(s);
        c.alignment = s.alignment;
        c.color = s.textColor(GuiStyle::State::Normal);
        addPending(i, std::move(c), TextInset, {s.padding.left, s.padding.right, 3, 0});
    }
    int saveFrames = static_cast<int>(frameStack_.size());
    Color saveColor = color_;
    bool saveEnabled = enabled_;
    if (contents) contents(id);
    color_ = saveColor;
    enabled_ = saveEnabled;
    while (static_cast<int>(frameStack_.size()) > saveFrames) {
        ++unbalanced_;
        frameStack_.pop_back();
    }
    popFrame(Frame::Window);
    return r;
}

void Gui::bringWindowToFront(int id) {
    windowOrder_.erase(std::remove(windowOrder_.begin(), windowOrder_.end(), id), windowOrder_.end());
    windowOrder_.push_back(id);
}

// ---------------------------------------------------------------- automatic layout

void Gui::beginArea(const Rect& r) {
    Frame f;
    f.kind = Frame::Area;
    f.parent = currentFrame();
    f.local = r;
    f.windowId = frame().windowId;
    f.windowDepth = frame().windowDepth;
    frames_.push_back(std::move(f));
    frameStack_.push_back(static_cast<int>(frames_.size() - 1));
    addAbsolute(ControlKind::Area, {0, 0, r.width, r.height}, {}, nullptr, 0);
}

void Gui::beginArea(const Rect& r, std::string_view text, const GuiStyle& s) {
    beginArea(r);
    frame().rootPadding = s.padding;
    Item& it = items_.back();
    it.info.text = std::string(text);
    it.info.style = s.name;
    int i = static_cast<int>(items_.size() - 1);
    drawBackground(i, s, GuiStyle::State::Normal);
    drawText(i, text, s, GuiStyle::State::Normal);
}

void Gui::endArea() {
    popFrame(Frame::Area);
}

void Gui::beginHorizontal(LayoutOptions o) {
    beginGroup(false, nullptr, o);
}
void Gui::beginHorizontal(const GuiStyle& s, LayoutOptions o) {
    beginGroup(false, &s, o);
}
void Gui::endHorizontal() {
    endGroup(false);
}
void Gui::beginVertical(LayoutOptions o) {
    beginGroup(true, nullptr, o);
}
void Gui::beginVertical(const GuiStyle& s, LayoutOptions o) {
    beginGroup(true, &s, o);
}
void Gui::endVertical() {
    endGroup(true);
}

void Gui::space(float pixels) {
    LayoutNode n;
    n.kind = LayoutNode::Kind::Space;
    n.space = pixels;
    addLayoutNode(std::move(n));
}

void Gui::flexibleSpace() {
    LayoutNode n;
    n.kind = LayoutNode::Kind::Flexible;
    addLayoutNode(std::move(n));
}

void Gui::box(std::string_view text, LayoutOptions o) {
    box(text, skin_->box, o);
}
void Gui::box(std::string_view text, const GuiStyle& s, LayoutOptions o) {
    int i = addLayoutControl(ControlKind::Box, text, s, o, 0);
    drawBackground(i, s, GuiStyle::State::Normal);
    drawText(i, text, s, GuiStyle::State::Normal);
}

void Gui::label(std::string_view text, LayoutOptions o) {
    label(text, skin_->label, o);
}
void Gui::label(std::string_view text, const GuiStyle& s, LayoutOptions o) {
    int i = addLayoutControl(ControlKind::Label, text, s, o, 0);
    drawBackground(i, s, GuiStyle::State::Normal);
    drawText(i, text, s, GuiStyle::State::Normal);
}

bool Gui::button(std::string_view text, LayoutOptions o) {
    return button(text, skin_->button, o);
}
bool Gui::button(std::string_view text, const GuiStyle& s, LayoutOptions o) {
    std::uint64_t key = makeKey(ControlKind::Button, text);
    int i = addLayoutControl(ControlKind::Button, text, s, o, key);
    GuiStyle::State state = stateFor(key);
    drawBackground(i, s, state);
    drawText(i, text, s, state);
    return consumeClick(key);
}

std::string Gui::textField(std::string_view text, int maxLength, LayoutOptions o) {
    return textField(text, maxLength, skin_->textField, o);
}
std::string Gui::textField(std::string_view text, int maxLength, const GuiStyle& s, LayoutOptions o) {
    std::uint64_t key = makeKey(ControlKind::TextField, {});
    std::string out = edit(key, text, maxLength);
    int i = addLayoutControl(ControlKind::TextField, out, s, o, key);
    GuiStyle::State state = stateFor(key);
    drawBackground(i, s, state);
    drawText(i, out, s, state);
    if (key == focusKey_ && enabled_) drawCaret(i, out, s);
    return out;
}

void Gui::texture(const TexturePtr& tex, LayoutOptions o, ScaleMode mode) {
    static const GuiStyle plain;
    int i = addLayoutControl(ControlKind::Texture, tex ? tex->name : std::string(), plain, o, 0,
                             tex ? tex : Texture::makeSolid("", Color::clear(), 0, 0));
    Item& it = items_[static_cast<std::size_t>(i)];
    it.info.texture = tex;
    it.info.style.clear();
    if (tex) {
        DrawCommand c = textureCommand(tex);
        (void)mode;  // layout textures fill their cell
        addPending(i, std::move(c), Full);
    }
}

Vec2 Gui::beginScrollView(Vec2 position, LayoutOptions o) {
    return beginScrollView(position, false, false, o);
}

Vec2 Gui::beginScrollView(Vec2 pos, bool alwaysH, bool alwaysV, LayoutOptions o) {
    // Views of other sizes in turn at the same place (a list, then a form) keep apart.
    std::string sizes;
    for (const layout::Option& opt : o)
        sizes += std::to_string(static_cast<int>(opt.kind)) + ":" + std::to_string(opt.value) + ";";
    std::uint64_t key = makeKey(ControlKind::ScrollView, sizes);
    if (auto g = scrolls_.find(key); g != scrolls_.end()) {
        const ScrollGeometry& geo = g->second;
        if (dragKey_ == key && input_.pointer.held && geo.travel > 0)
            pos.y = dragStartScroll_ + (input_.pointer.y - dragStartY_) * geo.maxScroll / geo.travel;
        if (pageKey_ == key) pos.y += pageDirection_ * geo.page;
        pos.y = std::clamp(pos.y, 0.f, geo.maxScroll);
    }
    pos.x = std::max(0.f, pos.x);
    pos.y = std::max(0.f, pos.y);

    LayoutNode n;
    n.kind = LayoutNode::Kind::Scroll;
    n.scroll = pos;
    n.alwaysHorizontal = alwaysH;
    n.alwaysVertical = alwaysV;
    n.barWidth = skin_->scrollbarWidth;
    applyOptions(n, o);
    LayoutNode content;
    content.kind = LayoutNode::Kind::Group;
    content.vertical = true;
    int contentRoot = tree_.add(content, -1);
    n.contentRoot = contentRoot;
    int node = addLayoutNode(std::move(n));
    int item = addItem(ControlKind::ScrollView, {}, &skin_->scrollView, key);
    items_[static_cast<std::size_t>(item)].node = node;
    const GuiStyle& bar = skin_->verticalScrollbar;
    const GuiStyle& thumb = skin_->verticalScrollbarThumb;
    auto barPart = [&](const GuiStyle& s, int role, bool active) {
        std::optional<Color> fill = s.background(active ? GuiStyle::State::Active : GuiStyle::State::Normal);
        DrawCommand c;
        c.kind = s.normal.backgroundTexture.empty() ? DrawKind::Rect : DrawKind::Texture;
        c.textureName = s.normal.backgroundTexture;
        c.color = fill.value_or(Color::clear());
        addPending(item, std::move(c), role);
    };
    barPart(bar, BarTrack, false);
    barPart(thumb, BarThumb, dragKey_ == key);

    Frame f;
    f.kind = Frame::ScrollContent;
    f.parent = currentFrame();
    f.windowId = frame().windowId;
    f.windowDepth = frame().windowDepth;
    f.root = contentRoot;
    f.groups.assign(1, contentRoot);
    f.scrollNode = node;
    frames_.push_back(std::move(f));
    frameStack_.push_back(static_cast<int>(frames_.size() - 1));
    return pos;
}

void Gui::endScrollView() {
    popFrame(Frame::ScrollContent);
}

// ---------------------------------------------------------------- finishing

void Gui::resolveFrames() {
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
            if (n.rect.width == 0 && n.rect.height == 0 && n.contentSize.x == 0) continue;
            c.origin = {n.viewRect.x - n.appliedScroll.x, n.viewRect.y - n.appliedScroll.y};
            const Frame& p = frames_[static_cast<std::size_t>(c.parent)];
            c.clip = n.viewRect.intersect(p.clip);
        }
    }
}

void Gui::finishItems() {
    // Final rectangles and clips.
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

    // Drawing order: deeper first, then ordinary content before windows
    // (back to front), then call order.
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
    std::vector<SortKey> order(items_.size());
    bool sorted = true;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        order[i] = {items_[i].info.depth, frameLayer[static_cast<std::size_t>(items_[i].frame)],
                    static_cast<int>(i)};
        if (i > 0 && (order[i].depth > order[i - 1].depth ||
                      (order[i].depth == order[i - 1].depth && order[i].layer < order[i - 1].layer)))
            sorted = false;
    }
    if (!sorted)
        std::stable_sort(order.begin(), order.end(), [](const SortKey& a, const SortKey& b) {
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.layer < b.layer;
        });

    controls_.clear();
    drawList_.clear();
    targets_.clear();
    std::unordered_map<std::uint64_t, ScrollGeometry> scrolls;
    controls_.reserve(items_.size());
    for (const SortKey& key : order) {
        Item& it = items_[static_cast<std::size_t>(key.index)];
        int controlIndex = static_cast<int>(controls_.size());
        const Rect rect = it.info.rect;
        const Rect clip = it.info.clip;
        ScrollGeometry geo;
        if (it.info.kind == ControlKind::ScrollView) {
            const LayoutNode& n = tree_[it.node];
            const Rect& view = n.viewRect;
            float barWidth = n.barWidth;
            geo.bar = {view.xMax(), rect.y, n.verticalBar ? barWidth : 0, rect.height};
            float total = std::max(n.contentSize.y, rect.height);
            float thumbH =
                total > 0 ? std::max(std::min(20.f, geo.bar.height), geo.bar.height * rect.height / total)
                          : geo.bar.height;
            geo.travel = std::max(0.f, geo.bar.height - thumbH);
            geo.maxScroll = n.maxScroll.y;
            geo.page = rect.height;
            float f = geo.maxScroll > 0 ? n.appliedScroll.y / geo.maxScroll : 0;
            geo.thumb = {geo.bar.x, geo.bar.y + geo.travel * f, geo.bar.width, thumbH};
            scrolls[it.info.key] = geo;
        }
        for (int p = it.firstPending; p < it.firstPending + it.pendingCount; ++p) {
            Pending& pd = pending_[static_cast<std::size_t>(p)];
            DrawCommand cmd = std::move(pd.cmd);
            cmd.control = controlIndex;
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
                    auto lines = placeText(*cmd.font, static_cast<float>(cmd.fontSize), cmd.text, textBox,
                                           cmd.alignment, false);
                    float lh = cmd.font->lineHeight(static_cast<float>(cmd.fontSize));
                    const PlacedLine& last = lines.back();
                    cmd.rect = {last.x + last.width + 1, last.baseline - cmd.font->ascent(cmd.fontSize), 1,
                                lh};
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
            if (cmd.rect.empty() || (cmd.kind == DrawKind::Rect && cmd.color.a <= 0)) continue;
            drawList_.push_back(std::move(cmd));
        }
        switch (it.info.kind) {
            case ControlKind::Button:
            case ControlKind::TextField:
            case ControlKind::Window:
                targets_.push_back({it.info.key, it.info.kind, rect.intersect(clip)});
                break;
            case ControlKind::ScrollView:
                if (!geo.bar.empty())
                    targets_.push_back({it.info.key, it.info.kind, geo.bar.intersect(clip)});
                break;
            default:
                break;
        }
        controls_.push_back(std::move(it.info));
    }
    scrolls_ = std::move(scrolls);
}

}  // namespace st
