/*
 * Finds and keeps fonts by name, pairing each regular face it loads with its bold one. Fonts are
 * made and linked first and added last, since the list holds them as const; the list itself is
 * read and written under the mutex.
 */
#include "platform/imgui/font_library.h"

#include <cstdlib>

namespace st {

static const char* kRegular = "DejaVuSans";
static const char* kBold = "DejaVuSans-Bold";

std::shared_ptr<FontLibrary> FontLibrary::load(const std::string& directory) {
    auto lib = std::make_shared<FontLibrary>();
    auto open = [&](const char* name) -> std::shared_ptr<Font> {
        std::string path = directory + "/" + name + ".ttf";
        if (auto f = Font::fromFile(path, name)) return f;
        lib->missing_.push_back(path);
        return Font::placeholder(name);
    };
    std::shared_ptr<Font> regular = open(kRegular);
    std::shared_ptr<Font> bold = open(kBold);
    regular->setBold(bold);
    // The regular face goes in first because defaultFont() returns the front of the list.
    lib->add(regular);
    lib->add(bold);
    return lib;
}

static const char* kCartoon = "Comfortaa";

std::shared_ptr<FontLibrary> FontLibrary::standard() {
    // Built on the first call, so later changes to the environment variables have no effect. A
    // cartoon family that cannot be loaded is not an error here, as cartoonFont() falls back.
    static const std::shared_ptr<FontLibrary> lib = [] {
        const char* dir = std::getenv("ST_FONT_DIR");
        auto fonts = load(dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu");
        const char* cartoon = std::getenv("ST_CARTOON_FONT_DIR");
        fonts->addFamily(cartoon && *cartoon ? cartoon : "/usr/share/fonts/truetype/comfortaa", kCartoon);
        return fonts;
    }();
    return lib;
}

bool FontLibrary::addFamily(const std::string& directory, const std::string& name) {
    auto regular = Font::fromFile(directory + "/" + name + "-Regular.ttf", name);
    auto bold = Font::fromFile(directory + "/" + name + "-Bold.ttf", name + "-Bold");
    // Both files are read before anything is added, so half a family never gets in.
    if (!regular || !bold) return false;
    regular->setBold(bold);
    add(regular);
    add(bold);
    return true;
}

FontPtr FontLibrary::cartoonFont() const {
    if (FontPtr f = find(std::string(kCartoon) + "-Bold")) return f;
    return find(kBold);
}

void FontLibrary::add(FontPtr font) {
    if (!font) return;
    std::lock_guard lock(mutex_);
    fonts_.push_back(std::move(font));
}

FontPtr FontLibrary::find(const std::string& name) const {
    std::lock_guard lock(mutex_);
    // The first match wins: a font added later under a name already present is not found by that
    // name.
    for (auto& f : fonts_)
        if (f->name() == name) return f;
    return nullptr;
}

FontPtr FontLibrary::defaultFont() const {
    std::lock_guard lock(mutex_);
    return fonts_.empty() ? nullptr : fonts_.front();
}

}  // namespace st
