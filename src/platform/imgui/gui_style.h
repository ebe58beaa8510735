#pragma once
// Styles and skins of the immediate-mode GUI. A style says how one kind of
// control looks (font, size, colours, background, alignment, padding) and how
// it behaves in layouts (stretching, fixed size, margins). A skin is a set of
// styles; named styles are found without regard to case, so "Label" finds
// the skin's "label" style.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imgui/font.h"
#include "platform/imgui/gui_types.h"
#include "platform/media/color.h"

namespace st {

enum class FontStyle { Normal, Bold };

// How a control looks in one state. The hover, active and focused states
// take from the normal state whatever they leave unset; unset normal text is
// white and an unset normal background draws nothing.
struct StyleState {
    std::optional<Color> textColor;
    std::optional<Color> background;  // a plain fill
    std::string backgroundTexture;    // a texture name drawn instead of the fill, stretched with `border`
};

class GuiStyle {
public:
    GuiStyle() = default;
    explicit GuiStyle(std::string styleName) : name(std::move(styleName)) {}

    std::string name;
    FontPtr font;      // null: the skin's font
    int fontSize = 0;  // 0: the skin's size
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool clipText = true;       // text outside the control's rectangle is cut off
    bool stretchWidth = false;  // takes spare width in layouts
    bool stretchHeight = false;
    float fixedWidth = 0;  // 0: sized by content or options
    float fixedHeight = 0;
    Offsets padding;
    Offsets margin;  // space to the neighbours in a layout (the larger of two touching margins)
    Offsets border;  // unstretched edges of a background texture
    StyleState normal, hover, active, focused;

    enum class State { Normal, Hover, Active, Focused };
    // The state's values with the normal state's filling the gaps.
    Color textColor(State s) const;
    std::optional<Color> background(State s) const;
    const std::string& backgroundTexture(State s) const;

private:
    const StyleState& state(State s) const;
};

class GuiSkin {
public:
    std::string name = "default";
    FontPtr font;  // null: the GUI's default font
    int fontSize = 14;

    GuiStyle box{"box"}, button{"button"}, label{"label"}, textField{"textfield"}, window{"window"};
    GuiStyle scrollView{"scrollview"}, verticalScrollbar{"verticalscrollbar"},
        verticalScrollbarThumb{"verticalscrollbarthumb"};
    float scrollbarWidth = 15;
    std::vector<GuiStyle> customStyles;

    // A built-in or custom style by name, or null.
    const GuiStyle* find(std::string_view styleName) const;
    GuiStyle* find(std::string_view styleName);

    // The look used when a scene sets none: dark translucent boxes and
    // windows, grey buttons, white DejaVu Sans text.
    static std::shared_ptr<GuiSkin> makeDefault(FontPtr font = nullptr);
};

using GuiSkinPtr = std::shared_ptr<GuiSkin>;

}  // namespace st
