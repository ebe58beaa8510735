#pragma once
// Draws a mesh with a plain material at its object's pose. Scenes give most
// objects a primitive shape and a colour.
#include <string>

#include "platform/engine/component.h"
#include "platform/media/color.h"
#include "platform/media/mesh.h"

namespace st {

class GameObject;

struct Material {
    Color color = Color::white();
    std::string texture;  // a texture name the renderer may know; empty for plain colour
    bool unlit = false;   // drawn at full colour, no lighting
};

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr m, Material mat) : mesh(std::move(m)), material(std::move(mat)) {}

    MeshPtr mesh;
    Material material;

    // World-space bounding box of the mesh (the box around the transformed local box).
    Bounds worldBounds() const;
};

// Gives `obj` a mesh renderer with a primitive shape in one colour.
MeshRenderer& addPrimitive(GameObject& obj, PrimitiveShape shape, Color colour);

}  // namespace st
