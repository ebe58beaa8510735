#pragma once
// Which folder of the game may include headers of which other folder. Arrows
// point down only: the platform knows nothing of the game, game layers use
// the platform and the layers below them, content wires everything together.
#include <optional>
#include <string>
#include <vector>

namespace st::layering {

// The rule for the folder of `file` (a path from the repository's root, such
// as "src/world/Loader.cpp"); nothing when the folder has no place in the table.
struct LayerRule {
    std::string layer;              // e.g. "src/world"
    std::vector<std::string> uses;  // layers whose headers it may include
};
std::optional<LayerRule> ruleFor(const std::string& file);

enum class Verdict { Allowed, Upward, UnknownLayer };

// May `file` include `header` (as written in the include, relative to src/)?
Verdict judgeInclude(const std::string& file, const std::string& header);

}  // namespace st::layering
