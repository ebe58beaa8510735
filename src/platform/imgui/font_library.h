#pragma once
// Fonts by name. The standard library holds DejaVu Sans ("DejaVuSans", with
// "DejaVuSans-Bold" as its bold face), read once per process from the
// directory in ST_FONT_DIR or Debian's /usr/share/fonts/truetype/dejavu. When
// the files are missing it holds placeholder fonts of the same names, so
// layout still works, and says so through `missingFiles()`. It also holds the
// game's rounded cartoon face, Comfortaa ("Comfortaa", "Comfortaa-Bold";
// Latin and Cyrillic), from ST_CARTOON_FONT_DIR or Debian's
// /usr/share/fonts/truetype/comfortaa, when it is installed.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/imgui/font.h"

namespace st {

class FontLibrary {
public:
    static std::shared_ptr<FontLibrary> standard();
    // Loads "<name>.ttf" for each name from `directory`.
    static std::shared_ptr<FontLibrary> load(const std::string& directory);

    void add(FontPtr font);
    FontPtr find(const std::string& name) const;
    // The regular DejaVu Sans (or the first font added).
    FontPtr defaultFont() const;
    // The bold cartoon face for titles, buttons and the HUD; DejaVu Sans Bold without it.
    FontPtr cartoonFont() const;
    // Adds "<name>-Regular.ttf" and "<name>-Bold.ttf" from `directory`, the bold as
    // the regular's bold face; false, adding nothing, when either is missing.
    bool addFamily(const std::string& directory, const std::string& name);
    const std::vector<std::string>& missingFiles() const { return missing_; }

private:
    mutable std::mutex mutex_;
    std::vector<FontPtr> fonts_;
    std::vector<std::string> missing_;
};

}  // namespace st
