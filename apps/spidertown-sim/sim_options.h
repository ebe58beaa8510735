#pragma once
// The headless runner's command line: what a run is asked to do, and the
// exit codes it answers with. A new option goes here (a field of SimOptions
// and its line in parseSimOptions), its effect in sim_run.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"
#include "sim_script.h"

namespace st::sim {

// Exit codes; an interrupted run exits with 128 + the signal number.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitUnknownScene = 3;

// The longest run asked for: a day of game time, far beyond any level.
inline constexpr double kMaxSeconds = 86400;

struct SimOptions {
    std::string scene;
    double seconds = 0;
    std::uint64_t seed = 1;
    std::string prefsPath = ":memory:";
    double fps = 60;
    std::vector<PrefEntry> presets;       // --set KEY=i:1|f:0.5|s:text
    std::vector<ScriptCommand> script;    // --script FILE, parsed
    bool dumpLabels = false;
    // Multiplayer: the room service ("HOST:PORT"; empty: one inside this
    // process, as in the game), the player's name, and frames on the wall
    // clock instead of as fast as they go (always so with a server).
    std::string server;
    std::string player;
    bool realtime = false;
};

// Parses the command line into `options`. nullopt: run. Otherwise the exit
// code, with what to print in `message` (the help on stdout for code 0,
// otherwise an error for stderr).
std::optional<int> parseSimOptions(int argc, const char* const* argv, SimOptions& options, std::string& message);

// Parses "KEY=i:1", "KEY=f:0.5" or "KEY=s:text"; nullopt with `error` set otherwise.
std::optional<PrefEntry> parsePreset(const std::string& text, std::string& error);

}  // namespace st::sim
