#pragma once
// The tests' level: ground, a kill volume below it, a food point, the room
// objects and a playground in a row along x = 40 (the ball at x = -40).
#include "platform/engine/math.h"

namespace st {
class Scene;
}

namespace st::test {

inline constexpr const char* kYard = "Yard";
inline constexpr Vec3 kBowlAt{30, 0, 30};
inline constexpr Vec3 kPisk1At{40, 0, 0};
inline constexpr Vec3 kGnomeAt{40, 0, 16};
inline constexpr Vec3 kSnackAt{40, 0, 24};
inline constexpr Vec3 kTeleportAt{40, 0, -8};
inline constexpr float kAbyssY = -30;

void buildYard(Scene& s);

}  // namespace st::test
