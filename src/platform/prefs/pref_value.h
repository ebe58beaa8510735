#pragma once
// One stored preference value and the in-memory table of them.
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/prefs/preference_store.h"

namespace st {

using PrefValue = std::variant<int, float, std::string>;
using PrefValueMap = std::unordered_map<std::string, PrefValue>;

inline PrefType prefTypeOf(const PrefValue& value) { return static_cast<PrefType>(value.index()); }

}  // namespace st
