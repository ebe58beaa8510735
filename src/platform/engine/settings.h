#pragma once
// Engine settings that the game reads and the options menu changes.
#include <optional>
#include "platform/engine/number_locale.h"

namespace st {

struct EngineSettings {
    int qualityLevel = 3;   // 1 (fastest) to 5 (best)
    int textureLimit = 0;   // 0 full, 1 half, 2 quarter resolution
    int screenWidth = 1280;
    int screenHeight = 720;
    bool fullScreen = false;
    // Frames a second the desktop game holds itself to when the display does
    // not pace it (no vsync); 0 for as fast as it can.
    int frameRateCap = 60;
    // The memory the device reports, in MB; unset: ask the OS (see below).
    // Tests and simulated phones set it.
    std::optional<int> systemMemoryMB;
    NumberLocale numberLocale;  // digit groups in labels
};

// Physical memory of the device in megabytes, read from the OS.
int deviceMemoryMB();
// The settings' memory when set, else the OS's.
int systemMemoryMB(const EngineSettings& settings);

}  // namespace st
