#pragma once
// The promotion panels of the front-end scenes: a card for each of the
// maker's other games (its picture and name; a tap opens its store page),
// stacked in one place, with the component that decides which one shows.
// Every card starts hidden.
#include "platform/imgui/gui_types.h"

namespace st {

class GameObject;
class Poutac;
class Poutac1;

// The size of a card, in the canvas's reference units.
inline constexpr Vec2 kPromotionCardSize{150, 112};

// The rotator over all six games, pinned at `anchor` (its own matching point there).
Poutac& addPromotionRotator(GameObject& parent, Vec2 anchor, Vec2 pos);
// The one-shot panel of the six games.
Poutac1& addPromotionPanel(GameObject& parent, Vec2 anchor, Vec2 pos);

}  // namespace st
