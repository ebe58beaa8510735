#pragma once
// Draws the meshes of a render view into a picture on the CPU, lit and fogged
// as the game's renderer draws its scenes (see scene_lighting.h), for
// pictures made without a window: the same in tests, in the headless runner
// and in the game. Vertex colours and the view's surface pictures are painted
// on as the GPU paints them, light and fog come per face and pixel. Faces
// turned away from the camera are skipped, the others depth-tested;
// see-through ones are blended in drawing order without hiding what lies
// behind them; each pixel averages `samples` x `samples` sub-pixels.
// Particles are left out.
// The view's projection is used as it is: give it the picture's aspect.
#include <string>

#include "platform/media/render_view.h"
#include "platform/media/scene_lighting.h"
#include "platform/media/texture.h"

namespace st {

struct SoftwareRenderOptions {
    int width = 256;
    int height = 256;
    int samples = 2;
    SceneLighting lighting;
};

// A texture named `name`; with no camera in the view, filled with its clear colour.
TexturePtr renderSoftware(const RenderView& view, const std::string& name,
                          const SoftwareRenderOptions& options = {});

}  // namespace st
