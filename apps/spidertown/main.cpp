// spidertown: the game in a desktop window.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app_options.h"
#include "bots/bot_host.h"
#include "video_ads.h"
#include "content/game_scenes.h"
#include "platform/desktop/desktop_runtime.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/net/room_client.h"
#include "platform/prefs/preference_store.h"
#include "script_player.h"

namespace {

// A name the user gave is returned unchecked; main tests it with hasScene. With nothing registered
// the result is empty.
std::string startScene(st::Engine& engine, const std::string& asked) {
    if (!asked.empty()) return asked;
    const st::SceneDefinition* first = engine.sceneRegistry().at(0);
    return first ? first->name : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    st::app::AppOptions opt;
    bool done = false;
    // `done` is needed beside the code because --help ends the program with code 0.
    if (int code = st::app::parseAppOptions(argc, argv, opt, done); code != 0 || done) return code;

    if (opt.listScenes) {
        // A bare engine is enough to list names: only the scene registry is filled, and no window
        // is opened.
        st::EngineConfig quiet;
        quiet.echoLog = false;
        st::Engine engine(std::move(quiet));
        st::registerGameScenes(engine);
        for (const auto& name : engine.sceneRegistry().names()) std::cout << name << "\n";
        return 0;
    }

    std::vector<st::sim::ScriptCommand> script;
    // Loaded before the window opens, so a bad script ends the program without one appearing.
    if (!opt.script.empty()) {
        std::string error;
        auto loaded = st::sim::loadScript(opt.script, error);
        if (!loaded) {
            std::cerr << "spidertown: " << error << std::endl;
            return st::app::kExitBadArguments;
        }
        script = std::move(*loaded);
    }

    // The window first: without a display nothing else should happen.
    st::WindowOptions window;
    window.width = opt.width;
    window.height = opt.height;
    window.fullScreen = opt.fullScreen;
    window.preferGles = opt.preferGles;
    std::string error;
    std::unique_ptr<st::DesktopRuntime> desktop = st::DesktopRuntime::open(window, error);
    if (!desktop) {
        std::cerr << "spidertown: " << error << std::endl;
        return st::app::kExitNoDisplay;
    }

    st::EngineConfig config;
    // Without --seed the draws differ from run to run; pass one to start them from the same value
    // again.
    config.seed = opt.seed ? *opt.seed
                           : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    config.prefsPath = opt.prefsPath.empty() ? st::defaultPreferencePath() : opt.prefsPath;
    config.clock = std::make_unique<st::RealClock>();
    int exitCode = 0;
    {
        // The engine lives in this inner block and `desktop` outside it, so the engine is
        // destroyed first on every way out, early returns included.
        st::Engine engine(std::move(config));
        if (!desktop->install(engine, error)) {
            std::cerr << "spidertown: the renderer cannot start: " << error << std::endl;
            return st::app::kExitRendererFailed;
        }
        engine.log().info("drawing with " + desktop->window().glDescription());
        engine.settings().frameRateCap = opt.frameRateCap;
        // Rooms: the service starts inside the game on the first connect unless an address is given.
        st::RoomClientSettings room;
        room.serverAddress = opt.server;
        // 0 leaves the port that RoomClientSettings starts with.
        if (opt.serverPort) room.port = opt.serverPort;
        engine.addSystem(std::make_unique<st::RoomClient>(engine, room));
        // Bots of its own for a lone player in a room, offered in the room's pause menu.
        engine.addSystem(std::make_unique<st::BotHost>(engine, room));
        st::app::installVideoAds(engine, !opt.noAds);
        // Must come before startScene and hasScene, which both look in the registry this fills.
        st::registerGameScenes(engine);
        std::string scene = startScene(engine, opt.scene);
        if (!engine.hasScene(scene)) {
            std::cerr << "spidertown: unknown scene '" << scene << "'; known:";
            for (const auto& n : engine.sceneRegistry().names()) std::cerr << " '" << n << "'";
            std::cerr << std::endl;
            return st::app::kExitUnknownScene;
        }
        engine.loadScene(scene);

        std::filesystem::path shot;
        // Made absolute before the game runs, so a later change of working directory cannot move
        // the target.
        if (!opt.screenshot.empty()) shot = std::filesystem::absolute(opt.screenshot);
        bool shotTaken = false;
        long frames = 0;
        st::sim::ScriptPlayer player(std::move(script));
        while (!engine.quitRequested()) {
            // Comes before frame(), because the commands are queued for the next frame. Unscaled
            // time lets the script go on while the game is paused.
            player.applyDue(engine, engine.time().unscaledTime);
            // The capture is asked for before the frame it saves. With --frames 3, `frames` is 2
            // ahead of the third frame, 2 + 1 matches, and the loop breaks after that frame.
            if (!shot.empty() && opt.frames > 0 && frames + 1 == opt.frames) {
                desktop->screen()->captureScreenshot(shot.string());
                shotTaken = true;
            }
            engine.frame();
            // Counts only when there is a limit; at 0 the loop runs until the game quits.
            if (opt.frames > 0 && ++frames >= opt.frames) break;
        }
        // Also the usual path for --screenshot without --frames, since the loop cannot know which
        // frame will be the last.
        if (!shot.empty() && !shotTaken) {
            // The player quit: one more frame to save.
            desktop->screen()->captureScreenshot(shot.string());
            engine.frame();
        }
        engine.pause();
        if (!shot.empty() && !std::filesystem::exists(shot)) {
            std::cerr << "spidertown: the screenshot was not saved to " << shot.string() << std::endl;
            // Recorded and not returned at once, so the engine is still torn down by the end of
            // the block before main returns.
            exitCode = st::app::kExitScreenshotFailed;
        }
    }
    return exitCode;
}
