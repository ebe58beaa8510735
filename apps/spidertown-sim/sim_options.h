#pragma once
// Command line of the headless runner.
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace st::sim {

struct SimOptions {
    std::string scene;
    double seconds = 0;
    std::uint64_t seed = 1;
    std::string prefsPath = ":memory:";
    double fps = 60;
    std::vector<PrefEntry> presets;  // --set KEY=i:1|f:0.5|s:text
};

// Parses "KEY=i:1", "KEY=f:0.5" or "KEY=s:text"; nullopt with `error` set otherwise.
std::optional<PrefEntry> parsePreset(const std::string& text, std::string& error);

}  // namespace st::sim
