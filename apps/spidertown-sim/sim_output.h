#pragma once
// The headless runner's output: JSON lines. A float prints as the shortest
// decimal that reads back as the same 32-bit value, so 0.442f prints 0.442,
// while 0.142f + 0.3f (one step above it in 32 bits) prints 0.44200003.
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/engine/log.h"
#include "platform/prefs/preference_store.h"

namespace st {
class Engine;
}

namespace st::sim {

// A JSON number holding exactly the shortest decimal form of `value`.
nlohmann::json floatNumber(float value);

// {"t":game seconds,"frame":n,"log":text} (plus "level" when not info).
// Game time adds up 32-bit frame times, so it prints as a 32-bit value too.
nlohmann::json logLineJson(const LogLine& line);
// {"t":game seconds,"frame":n,"scene":name}: a scene has become active.
nlohmann::json sceneJson(Engine& engine);
// {"prefs":{key:value,...}} with every stored key, ints as ints.
nlohmann::json prefsJson(PreferenceStore& prefs);
// {"labels":{path:text,...}}: every label of the running scenes, shown or not.
nlohmann::json labelsJson(Engine& engine);

// One line; text that is not UTF-8 is replaced, not fatal.
void writeLine(std::ostream& out, const nlohmann::json& line);

}  // namespace st::sim
