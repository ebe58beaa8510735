/*
 * Turns the command line into a filled SimOptions, or into an exit code with a message. CLI11
 * makes the first pass, where a validator accepts by returning an empty string and refuses by
 * returning a sentence for the user. Once that pass succeeds, the collected --set texts go through
 * parsePreset and the --script file through loadScript. The first failure ends the work, and by
 * then `options` may be partly filled, so callers should use it only after nullopt.
 */
#include "sim_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace st::sim {

namespace {

// Shortest decimal form of a bound, so a range reads "0 to 86400".
std::string shortNumber(double v) {
    // The shortest round-trip form of a double takes at most 24 characters, so 32 are enough.
    // to_chars writes no terminator, hence the string built from two pointers. When fixed and
    // exponent forms tie in length, fixed wins: 10000 does not become 1e+04.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : std::string("?");
}

// What the user typed, cut short: a 300-digit argument is not repeated back.
std::string asTyped(const std::string& text) {
    // Text of exactly 24 bytes is still shown whole; a 300-byte argument becomes its first 24
    // bytes and three dots.
    constexpr std::size_t kShown = 24;
    return "'" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "'";
}

// A number from `lo` to `hi`; NaN and infinities are not numbers here.
CLI::Validator numberIn(double lo, double hi, const std::string& unit) {
    // Built once and captured by value, because the validator outlives this call. The same text
    // serves the help and both errors: "0 to 86400 seconds" for --seconds, "1 to 10000" for --fps,
    // which passes no unit.
    std::string range = shortNumber(lo) + " to " + shortNumber(hi) + (unit.empty() ? "" : " " + unit);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            // strtod stops at the first character it cannot use, so "5s" leaves `end` on the s and
            // is refused. Empty text needs its own test, since `end` then rests on the terminator
            // just as after a full parse. "1e999" overflows to infinity and fails isfinite. NaN
            // has to be refused here, because both comparisons below are false for it.
            if (text.empty() || *end || !std::isfinite(v)) return asTyped(text) + " is not a number; give one from " + range;
            if (v < lo || v > hi) return asTyped(text) + " is out of range: give a number from " + range;
            return {};
        },
        range);
}

// Checks the text for a 64-bit seed. from_chars into an unsigned type takes no sign and no leading
// space, so "-1" is refused, where strtoull would wrap it to the largest value.
CLI::Validator wholeNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::uint64_t v = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // The three tests cover different input: no text, no digits or a value past 64 bits
            // (18446744073709551616), and digits followed by something else ("12x").
            if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
                return asTyped(text) + " is not a whole number from 0 to 18446744073709551615";
            return {};
        },
        "0 or more");
}

// "HOST:PORT" with a port from 1 to 65535.
CLI::Validator serviceAddress() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // The last colon splits the text, so a host may hold colons itself: "::1:7000" has
            // host "::1" and port 7000.
            const auto colon = text.rfind(':');
            unsigned port = 0;
            const char* first = text.data() + (colon == std::string::npos ? 0 : colon + 1);
            const char* last = text.data() + text.size();
            auto [end, ec] = std::from_chars(first, last, port);
            // `port` is wider than 16 bits, so 70000 parses and is then caught by the range test.
            // "host:" fails for want of digits, ":7000" for want of a host, and "7000" for want of
            // a colon even though it parses as a number.
            if (colon == std::string::npos || colon == 0 || ec != std::errc{} || end != last || port < 1 || port > 65535)
                return asTyped(text) + " is not HOST:PORT with a port from 1 to 65535";
            return {};
        },
        "HOST:PORT");
}

// The key names come from keyNames() and the first three codes from their constants, so they
// follow the code. 130 and 143 are plain text here: 128 plus signal 2 and signal 15.
std::string helpFooter() {
    std::ostringstream out;
    out << "Script lines (one a line; blank lines and lines starting with # are skipped):\n"
           "  SECONDS key NAME                 press a key; NAME is one of\n"
           "                                  ";
    for (const auto& name : keyNames()) out << " " << name;
    out << "\n"
           "  SECONDS axis forward|turn VALUE  hold the joystick there (-1 to 1) from then on\n"
           "  SECONDS tap NAME                 click the widget or GUI control with that object name or text\n"
           "  SECONDS waitfor NAME             hold the lines after it until such a widget or control is shown\n"
           "Lines run in the order of their times (keep them in order around a waitfor).\n"
           "\n"
           "Multiplayer: the game's room client reaches the service named by --server, or with none\n"
           "one it runs inside this process (as the game does). The run keeps to the wall clock with\n"
           "--realtime or --server, and from its first connection on, so rounds last their time.\n"
           "\n"
           "Output: one JSON line per log line {\"t\":game seconds,\"frame\":n,\"log\":text}, then\n"
           "{\"labels\":{...}} with --dump-labels, then always {\"prefs\":{...}} last.\n"
           "\n"
           "Exit codes:\n"
           "  "
        << kExitOk << "    the time was up or the game quit\n  " << kExitBadArguments
        << "    bad arguments or an unreadable or bad script\n  " << kExitUnknownScene
        << "    unknown scene (the known ones are listed)\n"
           "  130  stopped by SIGINT (Ctrl-C) after the frame it came in; the labels and prefs lines are\n"
           "       still printed (a second one stops at once)\n"
           "  143  stopped by SIGTERM, likewise\n";
    return out.str();
}

}  // namespace

std::optional<int> parseSimOptions(int argc, const char* const* argv, SimOptions& options, std::string& message) {
    CLI::App app{"Runs a Spider Town scene headless and prints its log and preferences as JSON lines"};
    app.footer(helpFooter());
    // Held in locals because they need a second pass with their own error texts after CLI11 is
    // done.
    std::vector<std::string> sets;
    std::string scriptPath;
    app.add_option("--scene", options.scene, "scene to run")->required();
    // 0 is accepted: runSimulation then runs no frame but still prints the prefs line.
    app.add_option("--seconds", options.seconds, "game seconds to run (unscaled: a paused game still ends)")
        ->required()
        ->check(numberIn(0, kMaxSeconds, "seconds"));
    app.add_option("--seed", options.seed, "seed of the random draws")->check(wholeNumber());
    app.add_option("--prefs", options.prefsPath, "preference store file (default: in memory)");
    app.add_option("--set", sets, "preset a preference: KEY=i:1, KEY=f:0.5 or KEY=s:text");
    // The lower bound keeps SimClock's 1 / fps finite; its step lies between 0.0001 and 1 second.
    app.add_option("--fps", options.fps, "simulated frames per second")->check(numberIn(1, 10000, ""));
    app.add_option("--script", scriptPath, "input script (see Script lines below)");
    app.add_flag("--dump-labels", options.dumpLabels, "print the text of every label at the end");
    app.add_option("--server", options.server, "room service as HOST:PORT (default: one inside this process)")
        ->check(serviceAddress());
    app.add_option("--player", options.player, "the player's name in rooms (default: the lobby gives one)");
    app.add_flag("--realtime", options.realtime, "keep to the wall clock (implied by --server and by connecting)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        message = app.help();
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        message = e.what();
        return kExitBadArguments;
    }
    for (const auto& s : sets) {
        auto preset = parsePreset(s, message);
        if (!preset) return kExitBadArguments;
        options.presets.push_back(*preset);
    }
    if (!scriptPath.empty()) {
        auto script = loadScript(scriptPath, message);
        if (!script) return kExitBadArguments;
        options.script = std::move(*script);
    }
    return std::nullopt;
}

std::optional<PrefEntry> parsePreset(const std::string& text, std::string& error) {
    // The first '=' ends the key, so a value may contain more of them: "NAME=s:a=b" gives key NAME
    // and value "a=b".
    std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--set needs KEY=TYPE:VALUE, got " + asTyped(text);
        return std::nullopt;
    }
    PrefEntry e;
    e.key = text.substr(0, eq);
    std::string typed = text.substr(eq + 1);
    // "KEY=s:" passes with an empty value, which the string case accepts and the two number cases
    // refuse.
    if (typed.size() < 2 || typed[1] != ':') {
        error = "--set " + e.key + ": the value must start with i:, f: or s:";
        return std::nullopt;
    }
    std::string value = typed.substr(2);
    char* end = nullptr;
    switch (typed[0]) {
        case 'i': {
            // Base 10 is fixed, so "010" is 10 and "0x10" stops at the x and is refused.
            long v = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) {
                error = "--set " + e.key + ": " + asTyped(value) + " is not a whole number from -2147483648 to 2147483647";
                return std::nullopt;
            }
            e.type = PrefType::Int;
            e.intValue = static_cast<int>(v);
            return e;
        }
        case 'f': {
            // Parsed straight to 32 bits, so the text is rounded once. "1e39" is too large for a
            // float, becomes infinity and is refused.
            float v = std::strtof(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !std::isfinite(v)) {
                error = "--set " + e.key + ": " + asTyped(value) + " is not a number a 32-bit float holds";
                return std::nullopt;
            }
            e.type = PrefType::Float;
            e.floatValue = v;
            return e;
        }
        case 's':
            e.type = PrefType::String;
            e.stringValue = value;
            return e;
        default:
            error = "--set " + e.key + ": unknown type '" + std::string(1, typed[0]) + "' (use i, f or s)";
            return std::nullopt;
    }
}

}  // namespace st::sim
