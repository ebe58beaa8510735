#pragma once
// The rest of a town's look: the ground and its walls, the roads, trees,
// props, and the scoring props (crates, fountains, barrels). Meshes are
// centred as their objects expect: standing things on their base, boxes on
// their middle where their colliders are.
#include <cstdint>

#include "content/level_layout.h"
#include "platform/media/mesh.h"

namespace st {

MeshPtr groundMesh(const GroundLayout& g);
MeshPtr wallMesh(Vec3 size);
// The road's strip of asphalt with its kerb lines, `lift` above the ground.
MeshPtr roadMesh(const RoadLayout& road, float lift);

// A whole tree standing on its base, and the blossom shown near the spider.
MeshPtr treeMesh(TreeKind kind, std::uint32_t seed);
MeshPtr blossomMesh(TreeKind kind);
// The trunk's collider: width and height.
Vec3 trunkSize(TreeKind kind);

// The size a prop takes (its collider); fences, hedges, piers, water and containers use the layout's.
Vec3 propSize(const PropLayout& p);
// Centred on the middle of propSize (flat props on their base).
MeshPtr propMesh(const PropLayout& p);
bool propIsFlat(PropKind k);

MeshPtr crateMesh();      // 1 x 1 x 1, centred
MeshPtr fountainMesh();   // 3 x 1 x 3 basin, centred on the basin's middle
MeshPtr barrelMesh();     // 0.9 wide, 1 high, centred

}  // namespace st
