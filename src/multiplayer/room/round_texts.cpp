/*
 * Turns plain round values into display text, keeping no state between calls.
 */
#include "multiplayer/room/round_texts.h"

#include <cmath>

#include "platform/ui/text_format.h"

namespace st {

std::string roundTimerText(float secondsLeft) {
    // Rounding up before splitting lets the carry reach the minutes: 59.2 becomes 60 and reads
    // 01:00, not 00:60.
    const float n = std::ceil(secondsLeft);
    const float secondsPart = std::floor(std::fmod(n, 60.0f));
    // For 3725 seconds, n / 60 is about 62.08 and the remainder by 60 about 2.08, giving 02:05.
    const float minutesPart = std::floor(std::fmod(n / 60.0f, 60.0f));
    return formatComposite("{0:00}:{1:00}", {minutesPart, secondsPart});
}

std::string teamRoundResult(const std::string& team1, std::int32_t score1, const std::string& team2,
                            std::int32_t score2) {
    if (score1 == score2) return "Draw... Restarting";
    return (score1 > score2 ? team1 : team2) + " Won... Restarting";
}

std::string winnerRoundResult(const std::string& leadingPlayer) {
    return leadingPlayer + " is Winner... Restarting";
}

}  // namespace st
