#pragma once
// Meshes uploaded to the graphics card, one vertex array each, made on first
// use. A mesh is known by its address; its sizes and bounds are kept too, so
// a mesh that changed (or a new one at a freed address) is uploaded again.
// Meshes not drawn for a while are released.
#include <cstdint>
#include <unordered_map>

#include "platform/desktop/gl_api.h"
#include "platform/media/mesh.h"

namespace st {

struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
};

class GpuMeshCache {
public:
    static constexpr long kIdleFramesBeforeRelease = 600;

    explicit GpuMeshCache(const GlApi& gl) : gl_(gl) {}
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // Null for an empty mesh.
    const GpuMesh* get(const Mesh& mesh);
    void endFrame();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        GpuMesh gpu;
        const void* vertexData = nullptr;
        std::size_t vertexCount = 0;
        std::size_t indexCount = 0;
        Bounds bounds;
        long lastUsed = 0;
    };
    void upload(const Mesh& mesh, Entry& entry);
    void release(Entry& entry);

    const GlApi& gl_;
    std::unordered_map<const Mesh*, Entry> entries_;
    long frame_ = 0;
};

}  // namespace st
