#pragma once
// The eight level scenes, each read from its data file under the levels
// folder and built by one code path: the spiders and their interfaces, the
// game type, the town, then whatever steps other content adds for the same
// layout (the room objects, the playground). A file that is missing or bad
// is reported once in the log, naming the file and the field, and its scene
// is not registered, so nothing half-built can be loaded.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/level_layout.h"

namespace st {

class Engine;
class Scene;

struct TownFile {
    const char* scene;
    const char* file;
};
// In build order.
extern const TownFile kTownFiles[8];

// Steps of other content, run after the town's own with its layout.
using TownStep = std::function<void(Scene&, const LevelLayout&)>;

// data/levels beside the program (see findDataFolder); empty when not found.
std::filesystem::path levelFolder();

// Registers one level scene from its file; false (with the error logged)
// when the scene is unknown or its file is missing or bad.
bool registerTownScene(Engine& engine, const std::string& scene, const std::vector<TownStep>& more = {},
                       const std::filesystem::path& folder = levelFolder());
// All eight, in build order; the number registered.
int registerTownScenes(Engine& engine, const std::vector<TownStep>& more = {},
                       const std::filesystem::path& folder = levelFolder());

}  // namespace st
