#pragma once
// Which game key a keyboard key or a gamepad button stands for. Arrows and
// WASD are keys of their own and also steer the on-screen joystick axes.
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include <optional>

#include "platform/engine/input.h"

namespace st {

std::optional<Key> keyForKeycode(SDL_Keycode code);
// A: attack (Space), B and Back: the back key (Escape), Start: the pause
// menu (Tab), the pad's arrows: the arrow keys.
std::optional<Key> keyForGamepadButton(SDL_GameControllerButton button);

}  // namespace st
