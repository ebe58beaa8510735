#pragma once
// What the engine's quality level (1 fastest .. 5 best) changes in the
// picture: the share of the window's pixels the 3D scene is drawn at, the
// multisampling of its edges, and how many of the particles are drawn.
// Levels outside 1..5 count as the nearest one.
namespace st {

struct RenderQuality {
    float renderScale = 1;  // the scene is drawn at this fraction of the window size
    int msaaSamples = 0;    // 0: no multisampling
    float particleShare = 1;

    // Whether the scene needs a buffer of its own before reaching the window.
    bool needsOffscreenTarget() const { return renderScale < 1 || msaaSamples > 0; }
};

RenderQuality renderQualityFor(int qualityLevel);

}  // namespace st
