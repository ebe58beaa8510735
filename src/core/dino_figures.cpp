/*
 * Finds a creature's attack figures by comparing its whole name with a fixed table.
 */
#include "core/dino_figures.h"

#include <array>
#include <utility>

namespace st {

std::optional<SpeciesFigures> speciesFigures(std::string_view objectName) {
    // Looked up in this order; the first match wins.
    static constexpr std::array<std::pair<std::string_view, SpeciesFigures>, 8> kSpecies{{
        {"spider_01_Prefab", {0.7f, 8}},
        {"spider_02_Prefab", {0.7f, 9}},
        {"Tarantula", {1.0f, 11}},
        {"Skull_Spider", {1.1f, 12}},
        {"Robot_Spider", {0.6f, 13}},
        {"Fantasy_Spider", {0.7f, 14}},
        {"Black_Widow", {1.2f, 15}},
        {"spider_03_Prefab", {0.7f, 10}},
    }};
    for (const auto& [name, figures] : kSpecies)
        if (name == objectName) return figures;
    // No match is a normal result: kozaskript::awake then leaves its own dobaUtoku and
    // rychlostUtoku as they were.
    return std::nullopt;
}

}  // namespace st
