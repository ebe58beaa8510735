#pragma once
// What one GUI pass reads (the screen, the pointer, typed text) and reports
// for every control it drew.
#include <cstdint>
#include <string>

#include "platform/engine/input.h"
#include "platform/imgui/gui_types.h"
#include "platform/media/color.h"
#include "platform/media/texture.h"

namespace st {

enum class ControlKind { Box, Label, Button, TextField, Texture, Window, Area, Group, ScrollView };
const char* toString(ControlKind kind);

struct GuiControl {
    ControlKind kind = ControlKind::Label;
    std::string text;
    Rect rect;  // screen pixels from the top-left
    Rect clip;  // the part of the screen it may draw on
    Color tint = Color::white();
    bool enabled = true;
    int depth = 0;
    int windowId = -1;  // the window it is in; -1 outside windows
    std::string style;
    std::uint64_t key = 0;  // buttons, text fields, scroll views and windows: the same from pass to pass
    bool hovered = false, pressed = false, focused = false;
    TexturePtr texture;
    // Scroll views
    Vec2 scroll;
    Vec2 contentSize;
    bool verticalBar = false;

    Rect visibleRect() const { return rect.intersect(clip); }
    bool visible() const { return !visibleRect().empty(); }
};

struct GuiInput {
    float screenWidth = 1280, screenHeight = 720;
    PointerState pointer;
    std::string typed;  // text typed this frame
    bool backspace = false;
    float deltaTime = 0;
};

}  // namespace st
