#include "bots/kill_feed_reader.h"

#include <algorithm>

#include "multiplayer/room/WhoKilledWho.h"
#include "platform/engine/engine.h"

namespace st {

std::vector<FeedNotice> KillFeedReader::newNotices(Engine& engine) {
    std::vector<FeedNotice> now;
    if (const WhoKilledWho* feed = engine.findObjectOfType<WhoKilledWho>())
        for (const WhoKillWho& n : feed->whoKillWho) now.push_back({n.killer, n.killed, n.middleText});
    // Old notices leave from the front and new ones join at the back: the
    // longest tail of the previous list that starts the new one is what stayed.
    std::size_t stayed = std::min(shown_.size(), now.size());
    while (stayed > 0 && !std::equal(shown_.end() - static_cast<long>(stayed), shown_.end(), now.begin())) --stayed;
    std::vector<FeedNotice> fresh(now.begin() + static_cast<long>(stayed), now.end());
    shown_ = std::move(now);
    return fresh;
}

}  // namespace st
