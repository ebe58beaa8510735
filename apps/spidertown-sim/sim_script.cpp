/*
 * Parses script text into commands sorted by time. loadScript opens the file and hands it to
 * parseScript, which trims a line, reads its time and verb, and checks the rest as that verb
 * requires. The first bad line rejects the whole script. keyByName and keyNames read one table, so
 * the help lists exactly the names the parser accepts.
 */
#include "sim_script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace st::sim {

namespace {

struct KeyName {
    const char* name;
    Key key;
};
constexpr KeyName kKeys[] = {
    {"Escape", Key::Escape}, {"Space", Key::Space}, {"Tab", Key::Tab},     {"P", Key::P},
    {"G", Key::G},           {"Enter", Key::Enter}, {"Backspace", Key::Backspace},
    {"Up", Key::Up},         {"Down", Key::Down},   {"Left", Key::Left},   {"Right", Key::Right},
    {"W", Key::W},           {"A", Key::A},         {"S", Key::S},         {"D", Key::D},
    {"F11", Key::F11},       {"F12", Key::F12},
};

// The cast matters because tolower is undefined for negative char values. Both strings must end
// together, so "Esc" does not match "Escape".
bool sameIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

std::optional<double> parseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string trimmed(const std::string& s) {
    // getline removes only the '\n', so '\r' is trimmed here to let files with CRLF line ends
    // parse.
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::optional<Key> keyByName(const std::string& name) {
    for (const auto& k : kKeys)
        if (sameIgnoringCase(name, k.name)) return k.key;
    return std::nullopt;
}

std::vector<std::string> keyNames() {
    std::vector<std::string> out;
    for (const auto& k : kKeys) out.push_back(k.name);
    return out;
}

std::optional<std::vector<ScriptCommand>> parseScript(std::istream& in, std::string& error) {
    std::vector<ScriptCommand> out;
    std::string raw;
    // The count rises in the loop header, so skipped blank and comment lines are numbered too and
    // errors match what an editor shows.
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + " ('" + line + "'): " + why;
            return std::nullopt;
        };
        std::istringstream words(line);
        std::string secondsText, verb;
        // Missing words stay empty: a line holding just "5" passes the time check and fails at the
        // last else for want of a command.
        words >> secondsText >> verb;
        auto at = parseNumber(secondsText);
        if (!at || *at < 0) return fail("must start with a time in seconds, 0 or more");
        ScriptCommand cmd;
        cmd.at = *at;
        // Kept through the sort, so runSimulation can name the line of a `waitfor` still held at
        // the end.
        cmd.line = lineNo;
        std::string rest;
        // Takes the remainder whole, so names may contain spaces: "2 tap New Game" gives "New
        // Game".
        std::getline(words, rest);
        rest = trimmed(rest);
        if (verb == "key") {
            auto key = keyByName(rest);
            if (!key) return fail("unknown key '" + rest + "'");
            cmd.kind = ScriptCommand::KeyDown;
            cmd.key = *key;
        } else if (verb == "axis") {
            std::istringstream args(rest);
            std::string which, valueText, extra;
            // `extra` exists to catch a third word, so "axis turn 0.5 1" is refused instead of
            // losing the 1.
            args >> which >> valueText >> extra;
            if (which != "forward" && which != "turn") return fail("the axis is 'forward' or 'turn'");
            auto value = parseNumber(valueText);
            if (!value || *value < -1 || *value > 1 || !extra.empty())
                return fail("the axis value is one number from -1 to 1");
            cmd.kind = ScriptCommand::Axis;
            cmd.forwardAxis = which == "forward";
            cmd.value = static_cast<float>(*value);
        } else if (verb == "tap") {
            if (rest.empty()) return fail("tap needs the name or text of what to click");
            cmd.kind = ScriptCommand::Tap;
            cmd.name = rest;
        } else if (verb == "waitfor") {
            if (rest.empty()) return fail("waitfor needs the name or text of what to wait for");
            cmd.kind = ScriptCommand::WaitFor;
            cmd.name = rest;
        } else {
            return fail("the command is key, axis, tap or waitfor");
        }
        out.push_back(std::move(cmd));
    }
    // Stable, so lines at the same time keep file order and a `waitfor` stays ahead of those
    // written after it. A later line with an earlier time moves in front of the `waitfor` and is
    // not held by it.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    return out;
}

std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script '" + path + "'";
        return std::nullopt;
    }
    auto script = parseScript(in, error);
    if (!script) error = path + ": " + error;
    return script;
}

}  // namespace st::sim
