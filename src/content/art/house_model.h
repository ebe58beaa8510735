#pragma once
// The look of a house lot: walls, roof, windows, door and trim in the
// lot's style, one mesh centred on the lot's middle (half its height up),
// so a collapse that sinks the object sinks the whole house.
#include <cstdint>

#include "content/level_layout.h"
#include "platform/media/mesh.h"

namespace st {

// `seed` varies the details (shutters, chimney, door side) between lots.
MeshPtr houseMesh(const HouseLot& lot, std::uint32_t seed);
// The shop: a shop front with big windows, an awning and a sign.
MeshPtr shopMesh(Vec3 size);

}  // namespace st
