#pragma once
// Texts of the room's round: the clock and who won.
#include <cstdint>
#include <string>

namespace st {

// Minutes and seconds left, "05:00"; whole hours are dropped, a started
// second counts as a whole one.
std::string roundTimerText(float secondsLeft);

// Two-team play: "Draw... Restarting" or "<team> Won... Restarting".
std::string teamRoundResult(const std::string& team1, std::int32_t score1, const std::string& team2,
                            std::int32_t score2);
// Free-for-all: "<player> is Winner... Restarting".
std::string winnerRoundResult(const std::string& leadingPlayer);

}  // namespace st
