#pragma once
// The menu's model of each spider species, standing on the turntable. One
// function builds them all, so each species can get its own model here.
namespace st {

class GameObject;
class Scene;

// The model of species `index` (0..7) under `parent`, switched off.
GameObject& makeSpeciesDisplayModel(Scene& scene, int index, GameObject& parent);

}  // namespace st
