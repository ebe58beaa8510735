/*
 * Turns level files into registered scenes. A scene name is matched to its file, the file is read
 * into one shared layout, and the scene's steps are lined up over that layout before the registry
 * gets them.
 */
#include "content/town_scenes.h"

#include <memory>

#include "content/art/sprites.h"
#include "content/art/surfaces.h"
#include "content/level_file.h"
#include "content/level_scene.h"
#include "content/level_world.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/engine.h"

namespace st {

const TownFile kTownFiles[8] = {
    {"Hra", "hra.json"},     {"Hra 2", "hra_2.json"}, {"Hra 3", "hra_3.json"}, {"Hra 4", "hra_4.json"},
    {"Hra 5", "hra_5.json"}, {"Hra 6", "hra_6.json"}, {"SP", "sp.json"},       {"SP2", "sp2.json"},
};

std::filesystem::path levelFolder() {
    // The folder is recognised by hra.json, so without that file the other levels are not found
    // either. An empty result is returned as it is, because appending to it would give the
    // relative path "levels".
    std::filesystem::path data = findDataFolder("levels/hra.json");
    return data.empty() ? data : data / "levels";
}

bool registerTownScene(Engine& engine, const std::string& scene, const std::vector<TownStep>& more,
                       const std::filesystem::path& folder) {
    const TownFile* entry = nullptr;
    for (const TownFile& f : kTownFiles)
        if (scene == f.scene) entry = &f;
    if (!entry) {
        engine.log().error("no level file is known for the scene " + scene);
        return false;
    }
    std::shared_ptr<const LevelLayout> layout;
    try {
        // Thrown so that a missing folder takes the same logged exit as a bad file.
        if (folder.empty()) throw LevelFileError(std::string(entry->file) + ": the levels folder was not found");
        layout = std::make_shared<const LevelLayout>(readLevelFile(folder / entry->file));
    } catch (const LevelFileError& e) {
        engine.log().error(std::string("level ") + scene + " left out: " + e.what());
        return false;
    }
    // Reached only after the file has been read, so a failed level defines and registers nothing.
    defineSurfaces(engine);
    defineSprites(engine);
    registerLevelTemplates(engine);
    registerLevelWorldTemplates(engine);
    std::vector<SceneStep> steps = levelSceneSteps(layout);
    for (SceneStep& step : levelWorldSteps(layout)) steps.push_back(std::move(step));
    // Each step holds its own share of the layout, which keeps it alive until the scene is built,
    // long after this function returns.
    for (const TownStep& step : more) steps.push_back([step, layout](Scene& s) { step(s, *layout); });
    engine.sceneRegistry().add(scene, std::move(steps));
    return true;
}

int registerTownScenes(Engine& engine, const std::vector<TownStep>& more, const std::filesystem::path& folder) {
    int registered = 0;
    // One failed level does not stop the rest; the count simply comes out below 8.
    for (const TownFile& f : kTownFiles) registered += registerTownScene(engine, f.scene, more, folder) ? 1 : 0;
    return registered;
}

}  // namespace st
