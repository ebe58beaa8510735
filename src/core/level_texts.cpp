/*
 * Builds the texts of the level's labels from plain numbers and keeps no state.
 */
#include "core/level_texts.h"

#include <cmath>
#include <cstdio>

namespace st {

std::string comboLabelText(int nasobek, int aktualniSkore) {
    return std::to_string(nasobek) + "X" + std::to_string(aktualniSkore);
}

std::string clockLabelText(float timer) {
    // Fractions are dropped: 65.9 gives 5 seconds here and 1 minute below, so "1:05".
    const int seconds = static_cast<int>(std::floor(std::fmod(timer, 60.0f)));
    // Minutes wrap at 60, so 3600 reads "0:00".
    const int minutes = static_cast<int>(std::floor(std::fmod(timer / 60.0f, 60.0f)));
    char secondsText[16];
    std::snprintf(secondsText, sizeof secondsText, ":%02d", seconds);
    return std::to_string(minutes) + secondsText;
}

std::string gameOverScoreText(int bestScore) { return "SCORE " + std::to_string(bestScore); }

}  // namespace st
