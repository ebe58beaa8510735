/*
 * Finds the device's memory size, letting a value in the settings override the OS.
 */
#include "platform/engine/settings.h"

#include <fstream>
#include <string>

namespace st {

int deviceMemoryMB() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long kb = 0;
    std::string unit;
    // Reads key, number and unit triples; MemTotal comes first, before lines that lack a unit.
    // 2048000 kB gives 2000.
    while (in >> key >> kb >> unit)
        if (key == "MemTotal:") return static_cast<int>(kb / 1024);
    return 0;
}

int systemMemoryMB(const EngineSettings& settings) {
    return settings.systemMemoryMB ? *settings.systemMemoryMB : deviceMemoryMB();
}

}  // namespace st
