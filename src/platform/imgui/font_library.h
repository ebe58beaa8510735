#pragma once
// Fonts by name. The standard library holds DejaVu Sans ("DejaVuSans", with
// "DejaVuSans-Bold" as its bold face), read once per process from the
// directory in ST_FONT_DIR or Debian's /usr/share/fonts/truetype/dejavu. When
// the files are missing it holds placeholder fonts of the same names, so
// layout still works, and says so through `missingFiles()`.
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
    const std::vector<std::string>& missingFiles() const { return missing_; }

private:
    mutable std::mutex mutex_;
    std::vector<FontPtr> fonts_;
    std::vector<std::string> missing_;
};

}  // namespace st
