#pragma once
// The immediate-mode GUI. Components call it during the GUI pass; each call
// draws one control and answers at once whether it was pressed or edited.
//
// One pass per frame. Controls are placed as they are called: at a given
// rectangle, or by the automatic layout (areas, horizontal and vertical
// groups, spaces, scroll views; see gui_layout.h), settled when the pass ends.
// Presses and edits are judged against where the controls were drawn in the
// previous pass, which is what the player saw: pointer down and up over the
// same button makes that button report one press; a tap on a text field gives
// it the keyboard.
//
// Drawing state: the skin, the tint colour (components above 1 brighten), the
// enabled flag (disabled controls are dimmed and never report presses or
// edits) and the depth (lower depth draws in front). Windows draw in front of
// everything else of their depth, the last one brought to front on top.
// Rectangles of plain calls are relative to the enclosing area, window or
// scroll view; window rectangles are on the screen.
//
// After the pass, controls() lists every control drawn, front-most last, and
// drawList() holds what a renderer draws (see draw_list.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imgui/draw_list.h"
#include "platform/imgui/font_library.h"
#include "platform/imgui/gui_control.h"
#include "platform/imgui/gui_layout.h"
#include "platform/imgui/gui_pass_state.h"
#include "platform/imgui/gui_style.h"
#include "platform/media/texture.h"

namespace st {

enum class ScaleMode { StretchToFill, ScaleToFit, ScaleAndCrop };

class Gui : private GuiPassState {
public:
    explicit Gui(std::shared_ptr<FontLibrary> fonts = nullptr);
    virtual ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // --- the pass ---
    void beginPass(const GuiInput& input);
    void endPass();
    bool inPass() const { return inPass_; }
    // Gives the next component's GUI code fresh drawing state (default skin,
    // white, enabled, depth 0, nothing changed), as if its pass began.
    void beginComponentGui();
    float screenWidth() const { return input_.screenWidth; }
    float screenHeight() const { return input_.screenHeight; }
    float deltaTime() const { return input_.deltaTime; }

    // --- drawing state (reset at the start of every pass) ---
    void setSkin(GuiSkinPtr skin);  // null: the default skin
    GuiSkin& skin() { return *skin_; }
    const GuiSkinPtr& defaultSkin() const { return defaultSkin_; }
    // A style of the current skin; a plain style when the skin has none of that name.
    const GuiStyle& style(std::string_view name) const;
    void setColor(Color c) { color_ = c; }
    Color color() const { return color_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    void setDepth(int d) { depth_ = d; }
    int depth() const { return depth_; }
    // Whether a control changed (a press, an edit) in this pass so far.
    bool changed() const { return changed_; }
    void setChanged(bool on) { changed_ = on; }
    const std::shared_ptr<FontLibrary>& fonts() const { return fonts_; }
    FontPtr defaultFont() const { return defaultFont_; }

    // --- controls at a rectangle ---
    void box(const Rect& r, std::string_view text = {});
    void box(const Rect& r, std::string_view text, const GuiStyle& style);
    void label(const Rect& r, std::string_view text);
    void label(const Rect& r, std::string_view text, const GuiStyle& style);
    bool button(const Rect& r, std::string_view text);
    bool button(const Rect& r, std::string_view text, const GuiStyle& style);
    // Returns the text after this pass's editing; maxLength < 0: no limit.
    std::string textField(const Rect& r, std::string_view text, int maxLength = -1);
    std::string textField(const Rect& r, std::string_view text, int maxLength, const GuiStyle& style);
    void drawTexture(const Rect& r, const TexturePtr& texture, ScaleMode mode = ScaleMode::StretchToFill);
    // A window on the screen, filled by `contents(id)`; the tint and the
    // enabled flag are restored after it.
    Rect window(int id, const Rect& r, const std::function<void(int)>& contents, std::string_view title = {});
    Rect window(int id, const Rect& r, const std::function<void(int)>& contents, std::string_view title,
                const GuiStyle& style);
    void bringWindowToFront(int id);

    // --- automatic layout ---
    void beginArea(const Rect& r);
    void beginArea(const Rect& r, std::string_view text, const GuiStyle& style);
    void endArea();
    void beginHorizontal(LayoutOptions options = {});
    void beginHorizontal(const GuiStyle& style, LayoutOptions options = {});
    void endHorizontal();
    void beginVertical(LayoutOptions options = {});
    void beginVertical(const GuiStyle& style, LayoutOptions options = {});
    void endVertical();
    void space(float pixels);
    void flexibleSpace();
    void box(std::string_view text, LayoutOptions options = {});
    void box(std::string_view text, const GuiStyle& style, LayoutOptions options = {});
    void label(std::string_view text, LayoutOptions options = {});
    void label(std::string_view text, const GuiStyle& style, LayoutOptions options = {});
    bool button(std::string_view text, LayoutOptions options = {});
    bool button(std::string_view text, const GuiStyle& style, LayoutOptions options = {});
    std::string textField(std::string_view text, int maxLength = -1, LayoutOptions options = {});
    std::string textField(std::string_view text, int maxLength, const GuiStyle& style,
                          LayoutOptions options = {});
    void texture(const TexturePtr& texture, LayoutOptions options = {},
                 ScaleMode mode = ScaleMode::StretchToFill);
    // Returns the scroll position after this pass's dragging, clamped to the content.
    Vec2 beginScrollView(Vec2 position, LayoutOptions options = {});
    Vec2 beginScrollView(Vec2 position, bool alwaysShowHorizontal, bool alwaysShowVertical,
                         LayoutOptions options = {});
    void endScrollView();

    // --- the last finished pass ---
    const std::vector<GuiControl>& controls() const { return controls_; }
    const DrawList& drawList() const { return drawList_; }
    long passCount() const { return passes_; }
    // Calls left open at the end of a pass (a begin without its end), closed by the GUI.
    int unbalancedCalls() const { return unbalanced_; }

    // --- keyboard focus, for drivers ---
    std::uint64_t focusedKey() const { return focusKey_; }
    void focus(std::uint64_t key) { focusKey_ = key; }
    // The text field `key` takes `text` as an edit in its next call.
    void replaceText(std::uint64_t key, std::string text);
};

}  // namespace st
