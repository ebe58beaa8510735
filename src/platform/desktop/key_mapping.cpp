/*
 * Translates SDL keycodes and controller buttons into the game's keys with two stateless switches.
 * Several inputs may share a key, and one without a case gives an empty optional, which callers
 * must check for.
 */
#include "platform/desktop/key_mapping.h"

namespace st {

// Keycodes follow the keyboard layout, not the position of the key, so W, A, S and D move with the
// letters on other layouts.
std::optional<Key> keyForKeycode(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        // Android's back button arrives as this code.
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_SPACE: return Key::Space;
        case SDLK_TAB: return Key::Tab;
        case SDLK_p: return Key::P;
        case SDLK_g: return Key::G;
        case SDLK_RETURN:
        // SDL gives the keypad's Enter a keycode of its own, so it needs its own case.
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_w: return Key::W;
        case SDLK_a: return Key::A;
        case SDLK_s: return Key::S;
        case SDLK_d: return Key::D;
        case SDLK_F11: return Key::F11;
        case SDLK_F12: return Key::F12;
        default: return std::nullopt;
    }
}

std::optional<Key> keyForGamepadButton(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Key::Space;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: return Key::Escape;
        case SDL_CONTROLLER_BUTTON_START: return Key::Tab;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

}  // namespace st
