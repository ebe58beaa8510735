/*
 * Clamps the level and looks it up in a fixed table, so level 0 gets the first row and level 9 the
 * last.
 */
#include "platform/desktop/render_quality.h"

namespace st {

RenderQuality renderQualityFor(int level) {
    static constexpr RenderQuality kLevels[] = {
        {0.75f, 0, 0.5f},  // 1
        {1.0f, 0, 0.75f},  // 2
        {1.0f, 0, 1.0f},   // 3
        {1.0f, 2, 1.0f},   // 4
        {1.0f, 4, 1.0f},   // 5
    };
    if (level < 1) level = 1;
    if (level > 5) level = 5;
    return kLevels[level - 1];
}

}  // namespace st
