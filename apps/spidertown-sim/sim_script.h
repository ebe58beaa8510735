#pragma once
// The input script of the headless runner: one command per line,
//   SECONDS key NAME                  the key goes down at that time
//   SECONDS axis forward|turn VALUE   joystick deflection from then on
//   SECONDS tap NAME                  click the widget or GUI control with that name or text
//   SECONDS waitfor NAME              hold the lines after it until such a widget or control shows
// Blank lines and lines starting with '#' are skipped. A new command is a
// Kind here, its words in parseScript and its effect in ScriptPlayer.
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/input.h"

namespace st::sim {

struct ScriptCommand {
    enum Kind { KeyDown, Axis, Tap, WaitFor } kind = KeyDown;
    double at = 0;   // seconds of simulated time
    int line = 0;    // line number in the script, from 1
    Key key = Key::Escape;
    bool forwardAxis = true;  // Axis: forward, otherwise turn
    float value = 0;          // Axis: deflection -1..1
    std::string name;         // Tap, WaitFor: object name or control text
};

// The commands sorted by time (commands at the same time keep their order);
// nullopt with `error` naming the bad line otherwise.
std::optional<std::vector<ScriptCommand>> parseScript(std::istream& in, std::string& error);

// The script in the file at `path`; nullopt with `error` saying what is
// wrong (an unreadable file, or the file and its bad line) otherwise.
std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, std::string& error);

std::optional<Key> keyByName(const std::string& name);
// The names `key` lines accept (in any case), for the help.
std::vector<std::string> keyNames();

}  // namespace st::sim
