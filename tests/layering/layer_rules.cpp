#include "layer_rules.h"

#include <algorithm>

namespace st::layering {
namespace {

const std::vector<std::string> kPlatform = {"src/platform"};
const std::vector<std::string> kGameBase = {"src/platform", "src/core/keys", "src/world", "src/core"};

std::vector<std::string> plus(std::vector<std::string> base, const std::vector<std::string>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// The longest matching folder decides, so "src/core/keys" is not "src/core".
const std::vector<LayerRule>& table() {
    static const std::vector<LayerRule> rules = {
        // The room service stands alone; the client shares only its protocol.
        {"src/roomservice", {"src/roomservice"}},
        {"src/roomservice/protocol", {}},
        {"src/roomservice/server", {"src/roomservice/protocol"}},
        {"src/roomservice/enet", {"src/roomservice/protocol", "src/roomservice/server"}},
        {"src/roomservice/redis", {"src/roomservice/protocol", "src/roomservice/server"}},
        {"src/platform", kPlatform},
        {"src/platform/net", plus(kPlatform, {"src/roomservice/protocol"})},
        // The game, bottom up.
        {"src/core/keys", kPlatform},
        {"src/world", plus(kPlatform, {"src/core/keys"})},
        {"src/core", plus(kPlatform, {"src/core/keys", "src/world"})},
        // The main menu opens the multiplayer lobby window and keeps its countdown.
        {"src/frontend", plus(kGameBase, {"src/multiplayer/room"})},
        {"src/monetization", kGameBase},
        {"src/multiplayer/room", kGameBase},
        {"src/multiplayer/player", plus(kGameBase, {"src/multiplayer/room"})},
        {"src/content", plus(kGameBase, {"src/frontend", "src/monetization", "src/multiplayer"})},
        // Bot players drive whole game clients: the game's scenes and its room.
        {"src/bots", plus(kGameBase, {"src/multiplayer", "src/content"})},
        // The programs pick the backends and may reach everything.
        {"apps", {"src"}},
    };
    return rules;
}

// Files that host the room service inside the process and so use more of it
// than the protocol: the in-memory network runs the server core next to its
// clients, the embedded service runs the UDP host inside the game.
struct Exception {
    std::string file;
    std::string layer;
};
const std::vector<Exception> kExceptions = {
    {"src/platform/net/memory_network.h", "src/roomservice/server"},
    {"src/platform/net/embedded_room_service.cpp", "src/roomservice/enet"},
};

bool within(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

}  // namespace

std::optional<LayerRule> ruleFor(const std::string& file) {
    const LayerRule* best = nullptr;
    for (const LayerRule& rule : table()) {
        if (within(file, rule.layer) && (!best || rule.layer.size() > best->layer.size())) best = &rule;
    }
    if (!best) return std::nullopt;
    return *best;
}

Verdict judgeInclude(const std::string& file, const std::string& header) {
    const std::optional<LayerRule> from = ruleFor(file);
    const std::string target = "src/" + header;
    const std::optional<LayerRule> to = ruleFor(target);
    if (!from || !to) return Verdict::UnknownLayer;
    if (from->layer == to->layer) return Verdict::Allowed;
    const auto reaches = [&](const std::string& layer) {
        return to->layer == layer || within(to->layer, layer);
    };
    if (std::any_of(from->uses.begin(), from->uses.end(), reaches)) return Verdict::Allowed;
    for (const Exception& e : kExceptions) {
        if (e.file == file && reaches(e.layer)) return Verdict::Allowed;
    }
    return Verdict::Upward;
}

}  // namespace st::layering
