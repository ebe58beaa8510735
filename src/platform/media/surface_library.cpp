/*
 * Holds surfaces and their pictures in two vectors indexed by number, which define grows together.
 * Redefining a surface drops its kept picture and raises the version, so a user can tell that its
 * copies are out of date.
 */
#include "platform/media/surface_library.h"

#include "platform/engine/engine.h"

namespace st {

void SurfaceLibrary::define(std::uint8_t number, std::string name, float metres, std::function<TexturePtr()> make) {
    if (number == 0 || number >= kMaxSurfaces) return;
    if (surfaces_.size() <= number) {
        surfaces_.resize(number + 1);
        pictures_.resize(number + 1);
    }
    Surface& s = surfaces_[number];
    // `make` itself is not compared: a different function under the same name and size is ignored.
    if (s.name == name && s.metres == metres && s.make) return;
    s = {std::move(name), metres > 0 ? metres : 1, std::move(make)};
    pictures_[number] = nullptr;
    ++version_;
}

std::uint8_t SurfaceLibrary::find(const std::string& name) const {
    if (name.empty()) return 0;
    // Skipped numbers have empty names, which the check above keeps from matching. The lowest
    // number wins among equal names.
    for (std::size_t i = 1; i < surfaces_.size(); ++i)
        if (surfaces_[i].name == name) return static_cast<std::uint8_t>(i);
    return 0;
}

TexturePtr SurfaceLibrary::picture(std::uint8_t number) {
    if (number == 0 || number >= surfaces_.size() || !surfaces_[number].make) return nullptr;
    if (!pictures_[number]) pictures_[number] = surfaces_[number].make();
    return pictures_[number];
}

SurfaceLibrary& surfacesOf(Engine& engine) {
    if (SurfaceLibrary* s = engine.findSystem<SurfaceLibrary>()) return *s;
    return engine.addSystem(std::make_unique<SurfaceLibrary>());
}

}  // namespace st
