#pragma once
// The engine's surface textures: pictures painted on meshes (brick,
// plaster, roof tiles, grass, fur...), each numbered. A mesh vertex or a
// material names a surface by number or by name; the picture repeats every
// `metres` across the face. Pictures are made on first use, so runs that
// draw nothing never pay for them. Surface 0 is "no texture".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/media/texture.h"

namespace st {

class Engine;

class SurfaceLibrary : public EngineSystem {
public:
    static constexpr int kMaxSurfaces = 32;
    struct Surface {
        std::string name;
        float metres = 1;
        std::function<TexturePtr()> make;
    };

    // Sets surface `number` (1 .. kMaxSurfaces - 1); the same again changes nothing.
    void define(std::uint8_t number, std::string name, float metres, std::function<TexturePtr()> make);
    // 0 when no surface has that name.
    std::uint8_t find(const std::string& name) const;
    // Surfaces by number; entry 0 stays empty.
    const std::vector<Surface>& surfaces() const { return surfaces_; }
    // The picture of a surface, made and kept on the first call; null for 0 or an unknown number.
    TexturePtr picture(std::uint8_t number);
    // Changes whenever a surface is defined.
    std::uint64_t version() const { return version_; }

private:
    std::vector<Surface> surfaces_;
    std::vector<TexturePtr> pictures_;
    std::uint64_t version_ = 0;
};

SurfaceLibrary& surfacesOf(Engine& engine);

}  // namespace st
