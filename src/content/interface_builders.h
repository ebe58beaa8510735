#pragma once
// Small builders for the widget objects of the front-end scenes, in a
// canvas's reference units. An object pinned at `anchor` (a fraction of its
// parent, 0,0 top-left) has its own matching point there, moved by `pos`.
#include <string>

#include "platform/engine/math.h"
#include "platform/imgui/gui_types.h"
#include "platform/media/color.h"

namespace st {

class Button;
class GameObject;
class Label;
class Slider;

namespace look {
inline constexpr Color kText{1, 1, 1, 1};
inline constexpr Color kTitle{1, 0.78f, 0.2f, 1};
inline constexpr Color kOutline{0.1f, 0.06f, 0.04f, 0.95f};
inline constexpr Color kPanel{0.08f, 0.1f, 0.14f, 0.86f};
inline constexpr Color kDim{0, 0, 0, 0.6f};
inline constexpr Color kPrimary{0.93f, 0.45f, 0.12f, 1};
inline constexpr Color kSecondary{0.18f, 0.5f, 0.8f, 1};
inline constexpr Color kQuiet{0.3f, 0.33f, 0.38f, 1};
inline constexpr Color kGood{0.22f, 0.62f, 0.3f, 1};
inline constexpr Color kBad{0.72f, 0.2f, 0.18f, 1};
}  // namespace look

// A plain object with a rectangle.
GameObject& placedObject(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
// An object that fills its parent (a group that others switch as one).
GameObject& groupObject(GameObject& parent, const std::string& name);

Label& textLabel(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                 Vec2 size, float fontSize = 20, bool bold = false, Color colour = look::kText);

// A panel with an outline; it catches taps, so nothing behind it is pressed.
GameObject& framedPanel(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                        Color fill = look::kPanel);
// A full-size shade over everything behind it, catching taps.
GameObject& screenShade(GameObject& parent, const std::string& name, Color shade = look::kDim);

// A button: outline, face in `face`, caption in bold.
Button& captionButton(GameObject& parent, const std::string& name, const std::string& caption, Vec2 anchor,
                      Vec2 pos, Vec2 size, Color face = look::kPrimary, float fontSize = 20);

// A slider the player drags, with `steps` stops (0: any value).
Slider& dragSlider(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, int steps = 0);
// A bar that only shows a fraction (experience, progress): it takes no taps.
Slider& fractionBar(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color fill);

}  // namespace st
