#pragma once
// The effect templates the world objects load through the Loader.
namespace st::effects {

inline constexpr const char* kExplosionDefault = "Effects/ExplosionDefault_Prefab";
inline constexpr const char* kBuildingDestructionEmitter = "Effects/BuildingDestructionEmitter_Prefab";

}  // namespace st::effects
