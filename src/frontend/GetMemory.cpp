/*
 * Reads the memory size, stores it and picks a texture limit from it: 512 MB gives 1, 256 MB gives
 * 2, 600 MB or more leaves the setting alone.
 */
#include "frontend/GetMemory.h"

#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"

namespace st {

namespace {
constexpr int kHalfResolution = 1;
constexpr int kQuarterResolution = 2;
}  // namespace

void GetMemory::start() {
    EngineSettings& settings = engine().settings();
    memory = systemMemoryMB(settings);
    writePref(engine().prefs(), keys::kRam, memory);
    if (memory > 400 && memory < 600)
        settings.textureLimit = kHalfResolution;
    else if (memory < 400)
        settings.textureLimit = kQuarterResolution;
}

}  // namespace st
