/*
 * Runs the immediate-mode pass: beginPass() turns pointer input into hover, press, click, focus
 * and drag keys by testing it against the previous pass's controls, and each control call then
 * compares its own key with them. A control adds an item and queues draw commands against that
 * item's index, because laid-out rectangles are not known until endPass() settles them. Frames
 * (screen, window, area, scroll content) form a stack that gives later calls their coordinates and
 * layout parent. Keys must therefore come out the same from one pass to the next for input to
 * reach a control.
 */
#include "platform/imgui/gui.h"

#include <algorithm>

namespace st {

Gui::Gui(std::shared_ptr<FontLibrary> fonts) {
    fonts_ = fonts ? std::move(fonts) : FontLibrary::standard();
    defaultFont_ = fonts_->defaultFont();
    // A library with no fonts gets a placeholder added to it, so the default font is not null and
    // other users of the same library see it too.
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
    // Frame 0 is the screen and stays at the bottom of the stack. Windows name it as their parent,
    // and endPass() unwinds down to it.
    frameStack_.assign(1, 0);

    // What the pointer does to last pass's controls.
    const PointerState& p = input.pointer;
    const Target* hover = targetAt(p.x, p.y);
    // A window's own background can be what the pointer hits, but it takes no hover and no press.
    hoverKey_ = hover && hover->kind != ControlKind::Window ? hover->key : 0;
    if (p.wentDown) {
        // Each new press first drops the old state, so pressing anywhere other than a text field
        // takes the keyboard away from the focused one.
        pressedKey_ = 0;
        focusKey_ = 0;
        dragKey_ = 0;
        if (hover && hover->kind == ControlKind::ScrollView) {
            const ScrollGeometry& g = scrolls_[hover->key];
            if (g.thumb.contains(p.x, p.y)) {
                dragKey_ = hover->key;
                dragStartY_ = p.y;
                // Turns the thumb's place back into a scroll position: 30 pixels down a travel of
                // 120 with a maxScroll of 400 is 30 / 120 * 400 = 100. With no travel there is
                // nothing to scroll, and the test avoids a division by zero.
                dragStartScroll_ = g.travel > 0 ? (g.thumb.y - g.bar.y) / g.travel * g.maxScroll : 0;
            } else {
                pageKey_ = hover->key;
                // A press off the thumb asks for one page towards the pointer. beginScrollView()
                // applies it when the view with this key is called.
                pageDirection_ = p.y < g.thumb.y ? -1.f : 1.f;
            }
        } else if (hover && hover->kind != ControlKind::Window) {
            pressedKey_ = hover->key;
            if (hover->kind == ControlKind::TextField) focusKey_ = hover->key;
        }
    }
    if (p.wentUp) {
        // Tested after the press above, so a pointer that goes down and up within one pass still
        // clicks. The release must land on the control that was pressed; if that control is gone,
        // nothing is clicked.
        if (pressedKey_) {
            const Target* t = target(pressedKey_);
            if (t && t->area.contains(p.x, p.y)) clickedKey_ = pressedKey_;
        }
        pressedKey_ = 0;
        dragKey_ = 0;
    } else if (!p.held) {
        // The pointer is up but no release was reported, so the press is dropped without a click.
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
        // Only the stack is unwound. The frame stays in frames_, so what was drawn in it is still
        // resolved below.
        frameStack_.pop_back();
    }
    // The first entry of groups is the frame's root, so each one beyond it is a group left without
    // its end.
    for (Frame& f : frames_)
        if (f.groups.size() > 1) unbalanced_ += static_cast<int>(f.groups.size() - 1);
    resolveFrames();
    finishItems();
    // Clicks, paging and text replacements last for one pass. Clearing them here keeps one that no
    // control took from firing later, while press, drag and focus carry on into the next pass.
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

// One replacement is held at a time, and a second call overwrites the first. It must come before
// the field's own call, between passes or earlier in the same pass, since endPass() discards it.
void Gui::replaceText(std::uint64_t key, std::string text) {
    replaceKey_ = key;
    replaceText_ = std::move(text);
}

// ---------------------------------------------------------------- controls at a rectangle

void Gui::box(const Rect& r, std::string_view text) {
    box(r, text, skin_->box);
}
void Gui::box(const Rect& r, std::string_view text, const GuiStyle& s) {
    // Key 0 marks a control that takes no input. The background is queued before the text so that
    // the text lies over it.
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
    // The key is made from the text, so a label that changes between pointer down and up does not
    // report the press.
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
    // The text is left out of the key, because typing would otherwise change the key and lose the
    // focus.
    std::uint64_t key = makeKey(ControlKind::TextField, {});
    // Editing comes first so that the item, the drawing and the caret all use the new text in this
    // same pass.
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
    // Textures without a size and boxes without a height are stretched, which keeps zero out of
    // the aspect divisions.
    if (tex && tex->width > 0 && tex->height > 0 && mode != ScaleMode::StretchToFill && r.height > 0) {
        float texAspect = static_cast<float>(tex->width) / tex->height;
        float boxAspect = r.width / r.height;
        if (mode == ScaleMode::ScaleToFit) {
            if (texAspect > boxAspect) {
                // A 200x100 texture in a 100x100 box has aspect 2 against 1, so it is drawn 100x50
                // and moved down by 25.
                float h = r.width / texAspect;
                placed = {r.x, r.y + (r.height - h) / 2, r.width, h};
            } else {
                float w = r.height * texAspect;
                placed = {r.x + (r.width - w) / 2, r.y, w, r.height};
            }
        } else if (texAspect > boxAspect) {
            // Cropping keeps the full rectangle and narrows the part of the texture shown. For the
            // same 200x100 texture u is 0.5, which gives uv {0.25, 0, 0.5, 1}, the middle half.
            float u = boxAspect / texAspect;
            c.uv = {(1 - u) / 2, 0, u, 1};
        } else {
            float v = texAspect / boxAspect;
            c.uv = {0, (1 - v) / 2, 1, v};
        }
    }
    // A null texture is still recorded as a control, but no draw command is queued for it.
    int i = addAbsolute(ControlKind::Texture, placed, tex ? tex->name : std::string(), nullptr, 0);
    items_[static_cast<std::size_t>(i)].info.texture = tex;
    if (tex) addPending(i, std::move(c), Full);
}

Rect Gui::window(int id, const Rect& r, const std::function<void(int)>& contents, std::string_view title) {
    return window(id, r, contents, title, skin_->window);
}

Rect Gui::window(int id, const Rect& r, const std::function<void(int)>& contents, std::string_view title,
                 const GuiStyle& s) {
    // The order outlives the pass. A window seen for the first time goes to the end, which is the
    // front, and then keeps its place until bringWindowToFront() moves one.
    if (std::find(windowOrder_.begin(), windowOrder_.end(), id) == windowOrder_.end())
        windowOrder_.push_back(id);
    Frame f;
    f.kind = Frame::Window;
    // The parent is the screen even when the call is made inside an area, which is why r is in
    // screen coordinates.
    f.parent = 0;
    f.local = r;
    f.windowId = id;
    f.windowDepth = depth_;
    f.rootPadding = s.padding;
    frames_.push_back(std::move(f));
    frameStack_.push_back(static_cast<int>(frames_.size() - 1));
    ensureRoot(frame());

    std::uint64_t key = makeKey(ControlKind::Window, std::to_string(id));
    // The window's frame is already on the stack, so its own background sits at 0, 0.
    int i = addAbsolute(ControlKind::Window, {0, 0, r.width, r.height}, title, &s, key);
    drawBackground(i, s, GuiStyle::State::Normal);
    if (!title.empty())
        addPending(i, textCommand(title, s, GuiStyle::State::Normal), TextInset, {s.padding.left, s.padding.right, 3, 0});
    // Taken with the window's frame on top. Whatever contents() leaves open above it is closed and
    // counted, so that popFrame() finds the window. Of the drawing state only tint and enabled are
    // put back; a skin or depth set inside stays in force.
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
    // Removing the id before appending keeps it in the list once. An id not yet drawn is accepted
    // and has its place when the window appears.
    windowOrder_.erase(std::remove(windowOrder_.begin(), windowOrder_.end(), id), windowOrder_.end());
    windowOrder_.push_back(id);
}

// ---------------------------------------------------------------- automatic layout

void Gui::beginArea(const Rect& r) {
    Frame f;
    f.kind = Frame::Area;
    f.parent = currentFrame();
    f.local = r;
    // Taking over the window id and depth keeps the area's controls in the drawing order of the
    // window around it.
    f.windowId = frame().windowId;
    f.windowDepth = frame().windowDepth;
    frames_.push_back(std::move(f));
    frameStack_.push_back(static_cast<int>(frames_.size() - 1));
    // Added after the push so that 0, 0 means the area's own corner. The styled overload relies on
    // this being the last item.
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
    // The flag is true for vertical and false for horizontal, and the end call passes the same
    // one. A null style means the group has none to draw.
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
    // Spaces go into the layout tree only. They have no item, so they are not listed as controls.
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
    // The rectangle is still unknown here, but the answer does not need it: the click was judged
    // in beginPass() against the last pass's rectangle.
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
    // Edited before it is added, so the layout works with the new text.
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
    // A null texture is laid out with an empty 0x0 one, while the item itself records null and
    // nothing is drawn.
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
    // The options are part of the key, so they must stay the same while a view is dragged; other
    // values make it a different view with no geometry yet.
    std::uint64_t key = makeKey(ControlKind::ScrollView, sizes);
    if (auto g = scrolls_.find(key); g != scrolls_.end()) {
        const ScrollGeometry& geo = g->second;
        // Worked out from where the drag began, not from the last pass, so errors do not add up.
        // Starting at 100, a move of 30 with a maxScroll of 400 and a travel of 120 gives 100 + 30
        // * 400 / 120 = 200.
        if (dragKey_ == key && input_.pointer.held && geo.travel > 0)
            pos.y = dragStartScroll_ + (input_.pointer.y - dragStartY_) * geo.maxScroll / geo.travel;
        if (pageKey_ == key) pos.y += pageDirection_ * geo.page;
        // The limit comes from the previous pass's layout. On a view's first pass there is none,
        // and only the lower bound below applies.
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
    // The content root has no parent (-1) and is added first, so that the scroll node can carry
    // its index. The scroll node itself then joins the group that is open around the view.
    int contentRoot = tree_.add(content, -1);
    n.contentRoot = contentRoot;
    int node = addLayoutNode(std::move(n));
    int item = addItem(ControlKind::ScrollView, {}, &skin_->scrollView, key);
    items_[static_cast<std::size_t>(item)].node = node;
    const GuiStyle& bar = skin_->verticalScrollbar;
    const GuiStyle& thumb = skin_->verticalScrollbarThumb;
    // Each part is queued with a role in place of a rectangle, as the bar is not placed until the
    // layout settles. The track goes first so that the thumb covers it.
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
    // Layout calls from here on go into the content root. The frame is pushed only after the
    // scroll node was added, otherwise the view would end up inside itself.
    f.groups.assign(1, contentRoot);
    f.scrollNode = node;
    frames_.push_back(std::move(f));
    frameStack_.push_back(static_cast<int>(frames_.size() - 1));
    return pos;
}

void Gui::endScrollView() {
    // A view left without this call is closed and counted when its window's contents return, or
    // else by endPass().
    popFrame(Frame::ScrollContent);
}

}  // namespace st
