#pragma once
// The platform systems of a game with no display, sound card or person in
// front of it: the headless runner, load clients and multi-client tests run
// the game's scenes on this. Screen requests, sounds, opened addresses and
// video advertisements are only recorded; widgets and the GUI are laid out
// and hit-tested as in the game; physics is the real world. Install once, before the first frame; a
// room client, if any, comes after, as in the game.
namespace st {

class Engine;

void installHeadlessSystems(Engine& engine);

}  // namespace st
