#pragma once
// The renderer's shaders, in the GLSL that desktop 3.30 and ES 3.00 share
// (the version line comes from glslPrelude).
namespace st::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kGuiVertex;
extern const char* const kGuiFragment;

}  // namespace st::shaders
