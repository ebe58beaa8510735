/*
 * Joins the names and lines written here with the store ids from the build settings, by index.
 */
#include "content/sibling_games.h"

#include "settings/build_settings.h"

namespace st {

const std::vector<SiblingGame>& siblingGames() {
    // Built on the first call and kept for the whole program, so callers may hold the returned
    // reference.
    static const std::vector<SiblingGame> games = [] {
        // Rows must follow the order of build::kSiblingGameIds. A missing row would leave null
        // pointers, which cannot become strings.
        const char* names[kSiblingGameCount][2] = {
            {"Shark Harbour", "Sink the fishing boats and keep the bay to yourself."},
            {"Ant Hill Havoc", "Lead the colony across the picnic and carry off everything."},
            {"Crab Beach", "Pinch towels, topple sandcastles, rule the shore sideways."},
            {"Zoo Escape", "Break out of the cage and free the whole zoo before closing time."},
            {"Dragon Village", "Fly over the rooftops and light up the sleepy village."},
            {"Gorilla City", "Climb the towers and shake the whole city off its feet."},
        };
        std::vector<SiblingGame> out;
        for (int i = 0; i < kSiblingGameCount; ++i) out.push_back({names[i][0], names[i][1], build::kSiblingGameIds[i]});
        return out;
    }();
    return games;
}

}  // namespace st
