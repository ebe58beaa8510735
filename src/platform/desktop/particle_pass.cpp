/*
 * Turns the particles of a render view into camera-facing quads and blends them over what the
 * bound framebuffer already holds. draw() builds one vertex list on the CPU, with the blended
 * batches first and the additive ones after them, so that one upload serves both draw calls.
 * init() must have succeeded before that, since it builds the shader and records the vertex layout
 * that draw() fills in.
 */
#include "platform/desktop/particle_pass.h"

#include <cmath>

#include "platform/desktop/shader_sources.h"

namespace st {

namespace {
constexpr int kFloatsPerVertex = 10;  // centre 3, corner 2, size 1, colour 4
// Two triangles make up the quad. The corners run from -1 to 1 around the centre, so each particle
// costs six vertices.
constexpr float kCorners[6][2] = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}};
}  // namespace

// Picks an index whenever the running total index * share passes a whole number. With a share of
// 0.75 the totals after the first four are 0.75, 1.5, 2.25 and 3, so index 0 is skipped and 1, 2
// and 3 are drawn. The choice depends on the index alone, not on chance.
bool particleChosen(std::size_t index, float share) {
    if (share >= 1) return true;
    if (share <= 0) return false;
    return std::floor((index + 1) * share) > std::floor(index * share);
}

ParticlePass::~ParticlePass() {
    if (vertexArray_) gl_.DeleteVertexArrays(1, &vertexArray_);
    if (vertexBuffer_) gl_.DeleteBuffers(1, &vertexBuffer_);
}

bool ParticlePass::init(GlslDialect dialect, std::string& error) {
    if (!program_.build(gl_, dialect, shaders::kParticleVertex, shaders::kParticleFragment, error)) return false;
    uViewProjection_ = program_.uniform("uViewProjection");
    uCameraRight_ = program_.uniform("uCameraRight");
    uCameraUp_ = program_.uniform("uCameraUp");
    uCameraPosition_ = program_.uniform("uCameraPosition");
    uFogColor_ = program_.uniform("uFogColor");
    uFogRange_ = program_.uniform("uFogRange");
    gl_.GenVertexArrays(1, &vertexArray_);
    gl_.GenBuffers(1, &vertexBuffer_);
    gl_.BindVertexArray(vertexArray_);
    // VertexAttribPointer records the buffer bound at that moment, so this binding has to come
    // before the attributes are set up.
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    auto attribute = [&](GLuint index, GLint size, int offset) {
        gl_.EnableVertexAttribArray(index);
        gl_.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
    };
    // Offsets count floats, not bytes, and must match both the order in which draw() appends
    // values and the attribute numbers of the shader.
    attribute(0, 3, 0);
    attribute(1, 2, 3);
    attribute(2, 1, 5);
    attribute(3, 4, 6);
    gl_.BindVertexArray(0);
    return true;
}

void ParticlePass::draw(const RenderView& view, float share) {
    drawn_ = 0;
    vertices_.clear();
    // Blended ones first, then the glowing ones, each in one draw.
    std::size_t blendedFloats = 0;
    for (bool additive : {false, true}) {
        for (const ParticleBatch& batch : view.particles) {
            if (!batch.particles || batch.additive != additive) continue;
            const auto& list = *batch.particles;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (!particleChosen(i, share)) continue;
                const Particle& p = list[i];
                // A particle without a positive lifetime counts as finished and is skipped, which
                // also avoids dividing by zero.
                float t = p.life > 0 ? p.age / p.life : 1;
                if (t >= 1) continue;
                Color c = lerp(batch.color, batch.endColor, t);
                float alpha = c.a * (1 - t);
                // Growth is the size factor reached at the end of life: with a growth of 3, a
                // particle halfway through is drawn at twice its size.
                float size = p.size * (1 + (batch.growth - 1) * t);
                for (const auto& k : kCorners)
                    vertices_.insert(vertices_.end(),
                                     {p.position.x, p.position.y, p.position.z, k[0], k[1], size, c.r, c.g, c.b, alpha});
                ++drawn_;
            }
        }
        // Marks where the additive vertices begin, which later splits the buffer between the two
        // draw calls.
        if (!additive) blendedFloats = vertices_.size();
    }
    if (drawn_ == 0) return;

    program_.use();
    Mat4 viewProjection = view.projection * view.view;
    gl_.UniformMatrix4fv(uViewProjection_, 1, GL_FALSE, viewProjection.m);
    // The view matrix's rows are the camera's axes in the world.
    gl_.Uniform3f(uCameraRight_, view.view.at(0, 0), view.view.at(0, 1), view.view.at(0, 2));
    gl_.Uniform3f(uCameraUp_, view.view.at(1, 0), view.view.at(1, 1), view.view.at(1, 2));
    gl_.Uniform3f(uCameraPosition_, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    gl_.Uniform3f(uFogColor_, view.clearColor.r, view.clearColor.g, view.clearColor.b);
    FogRange fog = fogRangeFor(view.farClip);
    gl_.Uniform2f(uFogRange_, fog.start, fog.end);

    gl_.BindVertexArray(vertexArray_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                   GL_STREAM_DRAW);
    gl_.Enable(GL_DEPTH_TEST);
    // Particles are still tested against the depth of the meshes but write none themselves, so
    // they cannot cut holes into one another.
    gl_.DepthMask(GL_FALSE);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    const auto blended = static_cast<GLsizei>(blendedFloats / kFloatsPerVertex);
    const auto all = static_cast<GLsizei>(vertices_.size() / kFloatsPerVertex);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (blended > 0) gl_.DrawArrays(GL_TRIANGLES, 0, blended);
    // Additive particles add their light to the colour and leave the stored alpha as it was.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    if (all > blended) gl_.DrawArrays(GL_TRIANGLES, blended, all - blended);
    // Depth writes must be back on before the next depth clear, because glClear obeys this mask.
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
    gl_.BindVertexArray(0);
}

}  // namespace st
