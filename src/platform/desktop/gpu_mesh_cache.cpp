/*
 * Turns a mesh's separate arrays into one interleaved vertex buffer and an index buffer, and keeps
 * them for later frames. Asking for a mesh uploads it when it is new or looks changed and marks it
 * as used in the current frame. The end-of-frame call moves the frame count on and frees what has
 * been idle too long, so it should run once a frame. Creation and release, the destructor
 * included, need the context to be current.
 */
#include "platform/desktop/gpu_mesh_cache.h"

#include <vector>

namespace st {

GpuMeshCache::~GpuMeshCache() {
    for (auto& [mesh, entry] : entries_) release(entry);
}

static bool sameBounds(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }

const GpuMesh* GpuMeshCache::get(const Mesh& mesh) {
    if (mesh.vertices.empty() || mesh.triangles.empty()) return nullptr;
    auto [it, fresh] = entries_.try_emplace(&mesh);
    Entry& e = it->second;
    // Compares the vertex storage address, both counts and the bounds, not the contents, which
    // keeps the check cheap for each draw.
    bool stale = e.vertexData != mesh.vertices.data() || e.vertexCount != mesh.vertices.size() ||
                 e.indexCount != mesh.triangles.size() || !sameBounds(e.bounds, mesh.bounds);
    if (fresh || stale) upload(mesh, e);
    e.lastUsed = frame_;
    return &e.gpu;
}

void GpuMeshCache::upload(const Mesh& mesh, Entry& e) {
    // A changed mesh reuses its object names; only the buffer contents are replaced.
    if (!e.gpu.vertexArray) {
        gl_.GenVertexArrays(1, &e.gpu.vertexArray);
        gl_.GenBuffers(1, &e.gpu.vertexBuffer);
        gl_.GenBuffers(1, &e.gpu.indexBuffer);
    }
    // Interleaved position, normal, colour and surface; a mesh without normals
    // points them up, one without colours is white, one without surfaces
    // takes its material's.
    constexpr int kFloats = 11;
    // Eleven floats a vertex: 3 position, 3 normal, 4 colour, 1 surface, so the attribute offsets
    // below are 0, 3, 6 and 10.
    std::vector<float> data;
    data.reserve(mesh.vertices.size() * kFloats);
    const bool coloured = mesh.colors.size() == mesh.vertices.size();
    const bool surfaced = mesh.surfaces.size() == mesh.vertices.size();
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vec3 p = mesh.vertices[i];
        Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::up();
        Color c = coloured ? mesh.colors[i] : Color::white();
        float surface = surfaced ? static_cast<float>(mesh.surfaces[i]) : 0.0f;
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, surface});
    }
    // Bound before the buffers because the vertex array records the index buffer and the attribute
    // pointers.
    gl_.BindVertexArray(e.gpu.vertexArray);
    gl_.BindBuffer(GL_ARRAY_BUFFER, e.gpu.vertexBuffer);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.indexBuffer);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(std::uint32_t)),
                   mesh.triangles.data(), GL_STATIC_DRAW);
    const GLsizei stride = kFloats * sizeof(float);
    auto attribute = [&](GLuint location, GLint size, int offset) {
        gl_.EnableVertexAttribArray(location);
        gl_.VertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offset * sizeof(float)));
    };
    attribute(0, 3, 0);
    attribute(1, 3, 3);
    attribute(11, 4, 6);
    attribute(12, 1, 10);
    gl_.BindVertexArray(0);
    e.gpu.indexCount = static_cast<GLsizei>(mesh.triangles.size());
    e.vertexData = mesh.vertices.data();
    e.vertexCount = mesh.vertices.size();
    e.indexCount = mesh.triangles.size();
    e.bounds = mesh.bounds;
}

void GpuMeshCache::release(Entry& e) {
    // A released entry has zero names, so releasing it again does nothing.
    if (!e.gpu.vertexArray) return;
    gl_.DeleteVertexArrays(1, &e.gpu.vertexArray);
    gl_.DeleteBuffers(1, &e.gpu.vertexBuffer);
    gl_.DeleteBuffers(1, &e.gpu.indexBuffer);
    e.gpu = {};
}

void GpuMeshCache::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A mesh last used in frame 0 stays through frame 600 and goes when the count reaches 601.
        if (frame_ - it->second.lastUsed > kIdleFramesBeforeRelease) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace st
