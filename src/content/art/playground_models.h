#pragma once
// The looks of the playground rewards, the food and the skateboard. Each
// mesh stands on its base at the origin, facing +z; the networked player's
// content gives them their objects, colliders and names.
#include "platform/media/mesh.h"

namespace st {

MeshPtr ballMesh();           // a beach ball, 1 across
MeshPtr sandpitMesh();        // a sandpit, 4 across, with a bucket and spade ("Pisk1", "Pisk2")
MeshPtr slideMesh();          // a slide, 1.2 wide, 4 long, its ladder at -z
MeshPtr carouselMesh();       // a roundabout, 3.5 across ("kolotoc")
MeshPtr trampolineMesh();     // 3 across ("trampolina")
MeshPtr gnomeMesh();          // a garden gnome, 0.8 tall
MeshPtr multiItemMesh();      // a tin of cat food with a fish on it
MeshPtr teleportMesh();       // a glowing ring pad, 2 across
MeshPtr foodBowlMesh();       // the cat's bowl, 1.2 across
MeshPtr foodMesh();           // a fish on a plate: the food the spider eats
MeshPtr skateboardMesh();     // 0.8 long, along z

}  // namespace st
