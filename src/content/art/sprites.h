#pragma once
// The game's sprite set, painted by our own code: glossy rounded buttons in
// five colours ("Button Red A", "Button Blue A", "Button Green A", "Button
// Yellow A", "Button Grey A"; "Button" is the blue one), round buttons
// ("Round Red", "Round Blue"), a panel ("Panel"), a pill for the score and
// the clock ("Pill"), the on-screen stick ("Joystick Base", "Joystick
// Knob") and icons ("Icon Claw", "Icon Pause", "Icon Play").
namespace st {

class Engine;

void defineSprites(Engine& engine);

}  // namespace st
