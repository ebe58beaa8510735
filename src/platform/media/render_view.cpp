/*
 * Gathers one frame's camera, meshes and particles into a plain RenderView. The active scene is
 * walked first, then the kept one, and both append to the same lists.
 */
#include "platform/media/render_view.h"

#include "platform/engine/engine.h"
#include "platform/media/camera.h"
#include "platform/media/particle_emitter.h"
#include "platform/media/particle_system.h"
#include "platform/media/surface_library.h"

namespace st {

// The fallback takes the first enabled camera in the engine's order; null means there is none.
static Camera* viewCamera(Engine& engine) {
    if (Camera* c = Camera::main(engine)) return c;
    for (Camera* c : engine.findObjectsOfType<Camera>())
        if (c->enabled()) return c;
    return nullptr;
}

// Points at the cloud's own particles instead of copying them. Without an end colour the start
// colour serves for both, so the hue stays constant.
static ParticleBatch batchOf(const ParticleCloud& cloud, const ParticleSettings& s) {
    return {&cloud.particles(), s.color, s.endColor.value_or(s.color), s.growth, s.additive};
}

static void collect(Scene& scene, RenderView& view) {
    for (GameObject* o : scene.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (MeshRenderer* r : o->getComponents<MeshRenderer>()) {
            if (!r->enabled() || !r->mesh) continue;
            const Transform& t = o->transform();
            // The material is copied, but the mesh is a bare pointer that does not keep it alive.
            view.items.push_back(
                {Mat4::trs(t.position(), t.rotation(), t.lossyScale()), r->mesh.get(), r->material, o});
        }
        // Tests for living particles, not for emission, so a stopped effect is drawn until its
        // last particle is gone.
        for (ParticleSystem* p : o->getComponents<ParticleSystem>())
            if (p->enabled() && !p->cloud().particles().empty()) view.particles.push_back(batchOf(p->cloud(), p->settings));
        for (ParticleEmitter* p : o->getComponents<ParticleEmitter>())
            if (p->enabled() && !p->cloud().particles().empty()) view.particles.push_back(batchOf(p->cloud(), p->settings));
    }
}

// Without a camera hasCamera stays false and the camera fields keep their defaults, but items and
// particles are still collected.
RenderView collectRenderView(Engine& engine) {
    RenderView view;
    if (Camera* cam = viewCamera(engine)) {
        view.hasCamera = true;
        view.view = cam->viewMatrix();
        view.projection = cam->projectionMatrix();
        view.cameraPosition = cam->transform().position();
        view.clearColor = cam->backgroundColor;
        view.farClip = cam->farClipPlane;
    }
    view.surfaces = engine.findSystem<SurfaceLibrary>();
    collect(engine.activeScene(), view);
    collect(engine.keptScene(), view);
    return view;
}

}  // namespace st
