#pragma once
// What a renderer draws of the 3D world in one frame, collected from the
// active scene and the kept objects: the main camera (or, without one, the
// first enabled camera) and, for every active object with an enabled mesh
// renderer, its world matrix, mesh and material; then the living particles of
// every active particle effect. Objects come in scene creation order.
#include <vector>

#include "platform/media/color.h"
#include "platform/media/mat4.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_cloud.h"

namespace st {

class Engine;
class GameObject;

struct RenderItem {
    Mat4 world;
    const Mesh* mesh = nullptr;
    Material material;
    const GameObject* object = nullptr;
};

struct ParticleBatch {
    const std::vector<Particle>* particles = nullptr;  // world space
    Color color;
    Color endColor;      // the colour at the end of a particle's life
    float growth = 1;    // its size at the end, as a multiple of its size at birth
    bool additive = false;
};

class SurfaceLibrary;

struct RenderView {
    bool hasCamera = false;
    Mat4 view;
    Mat4 projection;
    Vec3 cameraPosition;
    Color clearColor;
    float farClip = 1000;
    std::vector<RenderItem> items;
    std::vector<ParticleBatch> particles;
    SurfaceLibrary* surfaces = nullptr;  // the textures meshes and materials name, if any
};

// The pointers stay valid until the next frame of the engine runs.
RenderView collectRenderView(Engine& engine);

}  // namespace st
