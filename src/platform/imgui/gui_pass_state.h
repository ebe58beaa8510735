#pragma once
// The GUI's workings, kept out of gui.h: the pass being built (frames, items,
// draw commands waiting for their rectangles, the layout tree), the drawing
// state, what the GUI remembers between passes (hit targets, scroll geometry,
// pointer keys, window order) and the steps that turn a pass into controls
// and a draw list. Only Gui builds on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/imgui/draw_list.h"
#include "platform/imgui/font_library.h"
#include "platform/imgui/gui_control.h"
#include "platform/imgui/gui_layout.h"
#include "platform/imgui/gui_style.h"

namespace st {

class GuiPassState {
protected:
    GuiPassState() = default;
    ~GuiPassState() = default;

    // Where controls are placed: the screen, an area, a window or the content
    // of a scroll view. Plain rectangles are relative to its origin.
    struct Frame {
        enum Kind { Screen, Area, Window, ScrollContent };
        Kind kind = Screen;
        int parent = -1;
        Rect local;  // areas: relative to the parent's origin; windows: on the screen
        Vec2 origin;
        Rect clip;
        int root = -1;  // its layout root group
        Offsets rootPadding;
        std::vector<int> groups;  // open layout groups, the root first
        int windowId = -1;
        int windowDepth = 0;
        int scrollNode = -1;
    };
    struct Item {
        GuiControl info;
        int frame = 0;
        int node = -1;  // layout node, or -1 for a plain rectangle
        Rect local;
        int seq = 0;
        int firstPending = 0, pendingCount = 0;
    };
    enum Role { Full, Inset, TextInset, Caret, BarTrack, BarThumb };
    struct Pending {
        int item;
        DrawCommand cmd;
        int role = Full;
        Offsets inset;
    };
    struct Target {
        std::uint64_t key;
        ControlKind kind;
        Rect area;
    };
    struct ScrollGeometry {
        Rect bar, thumb;
        float maxScroll = 0;
        float travel = 0;  // how far the thumb can move
        float page = 0;
    };

    // building
    Frame& frame();
    int currentFrame() const { return frameStack_.back(); }
    std::uint64_t makeKey(ControlKind kind, std::string_view text);
    int addItem(ControlKind kind, std::string_view text, const GuiStyle* style, std::uint64_t key);
    int addAbsolute(ControlKind kind, const Rect& r, std::string_view text, const GuiStyle* style,
                    std::uint64_t key);
    int addLayoutNode(LayoutNode node);
    int addLayoutControl(ControlKind kind, std::string_view text, const GuiStyle& style,
                         LayoutOptions options, std::uint64_t key, const TexturePtr& texture = nullptr);
    void ensureRoot(Frame& f);
    void beginGroup(bool vertical, const GuiStyle* style, LayoutOptions options);
    void endGroup(bool vertical);
    void popFrame(int kind);
    static void applyOptions(LayoutNode& node, LayoutOptions options);

    // drawing
    FontPtr fontFor(const GuiStyle& s) const;
    int fontSizeFor(const GuiStyle& s) const;
    GuiStyle::State stateFor(std::uint64_t key) const;
    void drawBackground(int item, const GuiStyle& s, GuiStyle::State state);
    // A line of text in the style's font, size, alignment and colour for `state`.
    DrawCommand textCommand(std::string_view text, const GuiStyle& s, GuiStyle::State state) const;
    void drawText(int item, std::string_view text, const GuiStyle& s, GuiStyle::State state);
    void drawCaret(int item, std::string_view text, const GuiStyle& s);
    int addPending(int item, DrawCommand cmd, int role, Offsets inset = {});

    // interaction
    bool consumeClick(std::uint64_t key);
    std::string edit(std::uint64_t key, std::string_view text, int maxLength);
    const Target* targetAt(float x, float y) const;
    const Target* target(std::uint64_t key) const;

    // finishing: frames placed, then every item's rectangle, the drawing
    // order, the draw list and the hit targets of the next pass
    void resolveFrames();
    void finishItems();
    void placeItems();
    std::vector<int> drawingOrder() const;
    ScrollGeometry scrollGeometry(const Item& it) const;
    static void placeCommand(DrawCommand& cmd, const Pending& pd, const Rect& rect, const Rect& clip,
                             const ScrollGeometry& geo);
    void addTarget(const GuiControl& control, const ScrollGeometry& geo);

    std::shared_ptr<FontLibrary> fonts_;
    FontPtr defaultFont_;
    GuiSkinPtr defaultSkin_;
    GuiSkinPtr skin_;
    GuiStyle plainStyle_;

    GuiInput input_;
    bool inPass_ = false;
    Color color_;
    bool enabled_ = true;
    int depth_ = 0;
    bool changed_ = false;

    std::vector<Frame> frames_;
    std::vector<int> frameStack_;
    std::vector<Item> items_;
    std::vector<Pending> pending_;
    LayoutTree tree_;
    std::unordered_map<std::uint64_t, int> ordinals_;
    int unbalanced_ = 0;

    std::vector<GuiControl> controls_;
    DrawList drawList_;
    long passes_ = 0;

    // Across passes
    std::vector<int> windowOrder_;  // back to front
    std::vector<Target> targets_;   // last pass, back to front
    std::unordered_map<std::uint64_t, ScrollGeometry> scrolls_;
    std::uint64_t hoverKey_ = 0, pressedKey_ = 0, clickedKey_ = 0, focusKey_ = 0;
    std::uint64_t dragKey_ = 0;
    float dragStartY_ = 0, dragStartScroll_ = 0;
    std::uint64_t pageKey_ = 0;
    float pageDirection_ = 0;
    std::uint64_t replaceKey_ = 0;
    std::string replaceText_;
};

}  // namespace st
