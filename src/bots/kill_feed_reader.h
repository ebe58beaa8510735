#pragma once
// Reads the room's kill feed as a player reads it off the screen: each call
// returns the notices that came up since the previous call, oldest first.
#include <string>
#include <vector>

namespace st {

class Engine;

struct FeedNotice {
    std::string actor;   // the left-hand name
    std::string victim;  // the right-hand name, empty for notices that are not kills
    std::string verb;    // "killed", "fell down", "joined battle" ...
    bool operator==(const FeedNotice&) const = default;
};

class KillFeedReader {
public:
    std::vector<FeedNotice> newNotices(Engine& engine);

private:
    std::vector<FeedNotice> shown_;  // what the feed showed at the previous call
};

}  // namespace st
