#pragma once
// A text of a table indexed by the preference `language`.
#include <string>

namespace st::room {

template <class Texts>
const std::string& inLanguage(const Texts& texts, int language) {
    // A language the game does not know reads as English.
    return texts[language >= 0 && language < static_cast<int>(texts.size()) ? language : 0];
}

}  // namespace st::room
