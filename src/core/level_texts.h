#pragma once
// The texts of the level's labels.
#include <string>

namespace st {

// "3X145": the multiplier, "X", the combo's points.
std::string comboLabelText(int nasobek, int aktualniSkore);

// "3:00", "1:05", "0:07": minutes without leading zeros, seconds in two digits.
std::string clockLabelText(float timer);

// What the game-over panel shows for the stored best score.
std::string gameOverScoreText(int bestScore);

}  // namespace st
