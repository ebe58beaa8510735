#pragma once
// Command line of the desktop game.
#include <cstdint>
#include <optional>
#include <string>

namespace st::app {

struct AppOptions {
    std::string scene;       // empty: the first registered scene
    std::string prefsPath;   // empty: the user's data folder
    long frames = 0;         // 0: until the player quits
    std::string screenshot;  // saves the last frame here
    std::string script;      // input script, as the headless runner's (taps, keys, axes)
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool preferGles = false;
    bool listScenes = false;
    bool noAds = false;  // the video-ad service is unsupported
    std::optional<std::uint64_t> seed;
    int frameRateCap = 60;         // frames a second without vsync; 0: uncapped
    std::string server;            // room service address; empty: run it in this process
    std::uint16_t serverPort = 0;  // 0: the default port
};

constexpr int kExitBadArguments = 2;
constexpr int kExitUnknownScene = 3;
constexpr int kExitNoDisplay = 4;
constexpr int kExitRendererFailed = 5;
constexpr int kExitScreenshotFailed = 6;

// Fills `options`; on a bad command line returns the exit code (having
// printed the message), on --help returns 0 with `done` set.
int parseAppOptions(int argc, char** argv, AppOptions& options, bool& done);

}  // namespace st::app
