/*
 * Holds the GLSL bodies of three programs: instanced lit meshes, round particles that face the
 * camera, and flat 2D drawing in screen units. Each vertex stage hands values to its fragment
 * stage by name and type, so an out and its matching in must change together. The layout locations
 * are a contract with the code that sets up the vertex attributes. Mesh and particle fragments
 * carry the same fog formula, which has to stay equal in both or particles would fade differently
 * from the meshes around them.
 */
#include "platform/desktop/shader_sources.h"

namespace st::shaders {

// One draw per mesh: each instance brings its own matrices and material;
// each vertex its colour and surface. The surface texture is projected in
// the object's own space, so it stays put on a moving car.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec2 aUnlitSurface;
layout(location = 11) in vec4 aVertexColor;
layout(location = 12) in float aVertexSurface;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vLocal;
out vec3 vLocalNormal;
flat out float vUnlit;
flat out float vSurface;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vColor = aColor * aVertexColor;
    vUnlit = aUnlitSurface.x;
    vSurface = aVertexSurface > 0.5 ? aVertexSurface : aUnlitSurface.y;
    vLocal = aPosition * vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
    vLocalNormal = aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Surface numbers start at 1, and 0 means plain colour: surface 3 samples array layer 2 but reads
// uSurfaceMetres[3]. The texture is projected along the axis where the local normal is largest, so
// a face with normal (0,1,0) takes its uv from local x and z. The light direction is used as given
// and must have unit length. Fog grows linearly over uFogRange: with (50, 150), a point 100 away
// is half fog. The 0.001 floor avoids dividing by zero when both ends are equal.
const char* const kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vLocal;
in vec3 vLocalNormal;
flat in float vUnlit;
flat in float vSurface;
uniform vec3 uTowardLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform mediump sampler2DArray uSurfaces;
uniform float uSurfaceMetres[32];
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 paint = vec3(1.0);
    if (vSurface > 0.5) {
        int layer = int(vSurface + 0.5);
        vec3 an = abs(vLocalNormal);
        vec2 uv = an.x >= an.y && an.x >= an.z ? vec2(vLocal.z, -vLocal.y)
                : (an.y >= an.z ? vLocal.xz : vec2(vLocal.x, -vLocal.y));
        paint = texture(uSurfaces, vec3(uv / uSurfaceMetres[layer], float(layer - 1))).rgb;
    }
    vec3 base = vColor.rgb * paint;
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uTowardLight), 0.0);
    vec3 lit = base * (uAmbient + uLightColor * diffuse);
    vec3 colour = min(mix(lit, base, vUnlit), vec3(1.0));
    float d = distance(vWorld, uCameraPosition);
    float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(colour, uFogColor, fog), clamp(vColor.a, 0.0, 1.0));
}
)";

// Spreads the quad along the camera's right and up vectors, which keeps it facing the viewer. With
// corners at -1 and 1 the factor 0.5 makes aSize the full edge length: size 2 moves corner (1,1)
// by 1 along each vector. The corner is passed on unscaled because the fragment stage measures its
// radius in those units.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = aCenter + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (aSize * 0.5);
    vCorner = aCorner;
    vColor = aColor;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vCorner);
    if (r > 1.0) discard;
    float soft = 1.0 - smoothstep(0.5, 1.0, r);
    float d = distance(vWorld, uCameraPosition);
    float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    vec3 colour = mix(min(vColor.rgb, vec3(1.0)), uFogColor, fog);
    fragColor = vec4(colour, clamp(vColor.a, 0.0, 1.0) * soft);
}
)";

// Maps positions measured from the top left to clip space, flipping y: on an 800 x 600 screen
// (0,0) becomes (-1,1) and (400,300) becomes (0,0). uScreenSize must use the same units as
// aPosition and must not be zero. The mode is flat, taken from one vertex of each triangle, so a
// triangle's vertices should agree on it.
const char* const kGuiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
flat out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    vec2 ndc = vec2(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// Mode 0: a plain fill; 1: coverage from the font atlas (white ink);
// 2: the colours of a picture. Fills and text share a batch that way.
const char* const kGuiFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in float vMode;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    vec4 ink = vMode < 0.5 ? vec4(1.0) : (vMode < 1.5 ? vec4(1.0, 1.0, 1.0, t.r) : t);
    fragColor = clamp(vColor * ink, 0.0, 1.0);
}
)";

}  // namespace st::shaders
