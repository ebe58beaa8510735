#pragma once
// One headless run: an engine built as the game's (with no display), the
// presets, the scene, then frames until the time is up, the game quits or
// `stop` is set (a signal handler sets it). Prints the log lines as they
// come, flushed each frame that wrote any, then the last lines.
//
// Where things go: engine building (a room client for a service address,
// say) in buildEngine(); pacing (real time instead of as fast as it can) in
// the frame loop of runSimulation().
#include <csignal>
#include <ostream>
#include <string>

#include "sim_options.h"

namespace st::sim {

// The exit code: kExitOk, or kExitUnknownScene with `error` naming the known scenes.
int runSimulation(const SimOptions& options, std::ostream& out, const volatile std::sig_atomic_t& stop,
                  std::string& error);

}  // namespace st::sim
