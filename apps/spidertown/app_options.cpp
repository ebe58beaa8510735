/*
 * Reads the desktop game's command line into AppOptions through CLI11. Options that are not given
 * leave their fields at the defaults, and the caller must check `done` as well as the code, since
 * --help also returns 0.
 */
#include "app_options.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace st::app {

int parseAppOptions(int argc, char** argv, AppOptions& o, bool& done) {
    done = false;
    std::uint64_t seed = 0;
    CLI::App app{"Spider Town"};
    app.add_option("--scene", o.scene, "scene to start in (default: the first one)");
    app.add_option("--server", o.server, "room service address (default: run one inside the game)");
    // Starts at 1 because 0 in the field means no port was given, and main then keeps the room
    // client's default.
    app.add_option("--server-port", o.serverPort, "room service UDP port")->check(CLI::Range(1, 65535));
    app.add_option("--prefs", o.prefsPath, "preference store file (default: in the user's data folder)");
    app.add_option("--frames", o.frames, "quit after this many frames")->check(CLI::PositiveNumber);
    app.add_option("--screenshot", o.screenshot, "save the last frame as a PNG file");
    app.add_option("--script", o.script, "play an input script (as spidertown-sim's) in real time");
    app.add_option("--width", o.width, "window width in pixels")->check(CLI::Range(64, 16384));
    app.add_option("--height", o.height, "window height in pixels")->check(CLI::Range(64, 16384));
    app.add_flag("--fullscreen", o.fullScreen, "start in full screen");
    app.add_flag("--gles", o.preferGles, "draw with OpenGL ES 3.0 where the driver offers it");
    app.add_flag("--list-scenes", o.listScenes, "print the scene names and quit");
    app.add_flag("--no-ads", o.noAds, "show no video advertisements");
    app.add_option("--frame-cap", o.frameRateCap, "frames a second when the display does not pace them (0: no cap)")
        ->check(CLI::Range(0, 1000));
    auto* seedOption = app.add_option("--seed", seed, "seed of the random draws (default: from the clock)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        done = true;
        // exit() prints the help and returns 0 for this exception.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "spidertown: " << e.what() << "\n";
        return kExitBadArguments;
    }
    // The count tells "--seed 0" from no seed at all; without it a chosen 0 would look like the
    // local's initial value.
    if (seedOption->count()) o.seed = seed;
    return 0;
}

}  // namespace st::app
