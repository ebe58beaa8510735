/*
 * Builds the JSON values the runner prints, from log lines, the active scene, stored preferences
 * and label texts. The builders only return values; writeLine puts them on the stream. Game times
 * and float preferences pass through floatNumber, so they print alike.
 */
#include "sim_output.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/label.h"

namespace st::sim {

nlohmann::json floatNumber(float value) {
    // The JSON library prints doubles in their shortest form; the double
    // nearest the float's shortest decimal prints as exactly that decimal.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc{}) return static_cast<double>(value);
    // For 0.1f the text is "0.1", which reads back as the double 0.1; a plain cast would print
    // 0.10000000149011612.
    return std::strtod(std::string(buf, end).c_str(), nullptr);
}

nlohmann::json logLineJson(const LogLine& line) {
    nlohmann::json j = {{"t", floatNumber(static_cast<float>(line.gameTime))}, {"frame", line.frame}, {"log", line.text}};
    if (line.level != LogLevel::Info) j["level"] = toString(line.level);
    return j;
}

nlohmann::json sceneJson(Engine& engine) {
    const Time& time = engine.time();
    return {{"t", floatNumber(static_cast<float>(time.time))},
            {"frame", time.frameCount},
            {"scene", engine.activeScene().name()}};
}

nlohmann::json prefsJson(PreferenceStore& prefs) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& e : prefs.entries()) {
        switch (e.type) {
            case PrefType::Int: out[e.key] = e.intValue; break;
            case PrefType::Float: out[e.key] = floatNumber(e.floatValue); break;
            case PrefType::String: out[e.key] = e.stringValue; break;
        }
    }
    return {{"prefs", out}};
}

nlohmann::json labelsJson(Engine& engine) {
    // Starts as an object so that no labels print as {} and not null. When several labels share a
    // path, the first one found keeps it, with the active scene searched before the kept one.
    nlohmann::json out = nlohmann::json::object();
    for (Scene* scene : {&engine.activeScene(), &engine.keptScene()})
        for (GameObject* o : scene->objects())
            for (Label* l : o->getComponents<Label>())
                if (!out.contains(o->path())) out[o->path()] = l->text();
    return {{"labels", out}};
}

void writeLine(std::ostream& out, const nlohmann::json& line) {
    // Indent -1 keeps the value on one line, and line breaks inside strings are escaped.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace st::sim
