#pragma once
// The playground of a level scene where the layout puts it: the ball, the
// sandpits "Pisk1" and "Pisk2", the slides "trigger_skluzavka1" ... "4", the
// carousel "kolotoc", the trampoline "trampolina", gnomes, the "multiItem"
// snacks, the "teleport" pads and the food bowl tagged "Respawn". A spider in
// a room is rewarded for playing with them; in single-player play they are
// scenery.
namespace st {

struct LevelLayout;
class Scene;

void buildPlayground(Scene& s, const LevelLayout& level);

}  // namespace st
