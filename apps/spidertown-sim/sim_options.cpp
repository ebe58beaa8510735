#include "sim_options.h"

#include <cmath>
#include <cstdlib>

namespace st::sim {

std::optional<PrefEntry> parsePreset(const std::string& text, std::string& error) {
    std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--set needs KEY=TYPE:VALUE, got '" + text + "'";
        return std::nullopt;
    }
    PrefEntry e;
    e.key = text.substr(0, eq);
    std::string typed = text.substr(eq + 1);
    if (typed.size() < 2 || typed[1] != ':') {
        error = "--set " + e.key + ": the value must start with i:, f: or s:";
        return std::nullopt;
    }
    std::string value = typed.substr(2);
    char* end = nullptr;
    switch (typed[0]) {
        case 'i': {
            long v = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) {
                error = "--set " + e.key + ": '" + value + "' is not a whole number";
                return std::nullopt;
            }
            e.type = PrefType::Int;
            e.intValue = static_cast<int>(v);
            return e;
        }
        case 'f': {
            float v = std::strtof(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !std::isfinite(v)) {
                error = "--set " + e.key + ": '" + value + "' is not a number";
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
