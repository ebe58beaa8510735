#pragma once
// The surface textures of the towns and the spiders, made by our own code:
// each is a 256 x 256 picture that repeats, defined in the engine's surface
// library under a fixed number so meshes can name them before any picture
// exists. Their colour is their own (bricks are red); models tint the pale
// ones (plaster, fur, metal) with the vertex colour.
#include <cstdint>

namespace st {

class Engine;

enum Surface : std::uint8_t {
    kNoSurface = 0,
    kPlaster,
    kBrick,
    kRoofTiles,
    kSlate,
    kAsphalt,
    kGrass,
    kFur,
    kWood,
    kMetal,
    kConcrete,
    kSand,
    kDirt,
    kLeaves,
    kBark,
    kWater,
    kPaving,
    kFabric,
    kCamouflage,
    kGlass,
    kSurfaceCount
};

// Defines every surface in the engine's library (again: nothing changes).
void defineSurfaces(Engine& engine);

}  // namespace st
