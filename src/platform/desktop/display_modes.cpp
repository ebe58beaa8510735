/*
 * Cleans up a display's mode list by dropping empty sizes, sorting, then removing repeated sizes.
 */
#include "platform/desktop/display_modes.h"

#include <algorithm>

namespace st {

std::vector<Resolution> tidyResolutions(std::vector<Resolution> modes) {
    std::erase_if(modes, [](const Resolution& r) { return r.width <= 0 || r.height <= 0; });
    std::sort(modes.begin(), modes.end(), [](const Resolution& a, const Resolution& b) {
        if (a.width != b.width) return a.width < b.width;
        if (a.height != b.height) return a.height < b.height;
        // Highest refresh first, because unique keeps the first of equal neighbours: 1920x1080 at
        // 60 and 144 Hz leaves the 144 entry.
        return a.refreshRate > b.refreshRate;
    });
    auto sameSize = [](const Resolution& a, const Resolution& b) { return a.width == b.width && a.height == b.height; };
    modes.erase(std::unique(modes.begin(), modes.end(), sameSize), modes.end());
    return modes;
}

}  // namespace st
