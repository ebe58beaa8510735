#pragma once
// Attack figures of each spider species, picked by the creature object's name.
#include <optional>
#include <string_view>

namespace st {

struct SpeciesFigures {
    float dobaUtoku;      // attack duration, seconds
    float rychlostUtoku;  // lunge speed, units per second
};

// The figures for an exact, case-sensitive object name; none for any other name.
std::optional<SpeciesFigures> speciesFigures(std::string_view objectName);

}  // namespace st
