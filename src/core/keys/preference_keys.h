#pragma once
// Every key the game keeps in the preference store, in one place, each with
// the type of value it holds. Keys are case-sensitive: kPlayerName and
// kPlayerNameLobby are two different keys. Readers keep their own test of the
// value ("single" is tested for 1 by some and for non-zero by others).
#include <string>

#include "core/keys/pref_key.h"

namespace st::keys {

// Progress and selection
inline const PrefKey<int> kSkore{"skore"};                // best score
inline const PrefKey<int> kLevel{"level"};                // player level
inline const PrefKey<float> kXp{"xp"};                    // experience fraction
inline const PrefKey<int> kSelectedDino{"selectedDino"};  // 0..7: chosen species
inline const PrefKey<int> kSingle{"single"};              // 1 single-player, 0 multiplayer

// Settings
inline const PrefKey<float> kSetSoundVolume{"SetSoundVolume"};    // 0..1
inline const PrefKey<float> kSetQualityLevel{"SetQualityLevel"};  // 0, 0.25 .. 1
inline const PrefKey<int> kLanguage{"language"};                  // text language index

// First-run marker and device
inline const PrefKey<int> kAd{"ad"};  // its absence marks the first run
inline const PrefKey<int> kShowToast{"showToast"};
inline const PrefKey<int> kRemindValue{"remindValue"};
inline const PrefKey<int> kRam{"ram"};  // device memory in MB

// The main menu's consent windows: the latest "Yes" sets its key to 1 and the other's to 0
inline const PrefKey<int> kConsentLuminati{"consentLuminati"};  // 1: yes in the "Luminati" window
inline const PrefKey<int> kConsentAds{"consentAds"};            // 1: yes in the advertising window

// Multiplayer identity and looks
inline const PrefKey<std::string> kPlayerName{"PlayerName"};       // standalone lobby's name
inline const PrefKey<std::string> kPlayerNameLobby{"playerName"};  // main menu lobby's name
inline const PrefKey<int> kSkin{"skin"};
inline const PrefKey<int> kCepice{"cepice"};  // cap index

// Cross-promotion panels
inline const PrefKey<int> kFirstStartGam{"FirstStartGam"};
inline const PrefKey<int> kFirstStartGameee{"FirstStartGameee"};  // older marker
inline const PrefKey<int> kPoutac{"poutac"};
inline const PrefKey<int> kIndex{"index"};
inline const PrefKey<int> kIndexNahoda{"indexNahoda"};
inline const PrefKey<int> kLangOkno{"langOkno"};
// 1 once the player opened the store page of promoted entry `entry`.
inline PrefKey<int> vypnout(int entry) {
    return PrefKey<int>("vypnout" + std::to_string(entry));
}

// Level signals, alive within one level scene
inline const PrefKey<int> kSkoreDomy{"SkoreDomy"};  // reward mailbox to the creature's combo
inline const PrefKey<int> kUtok{"utok"};            // 0 idle/slow, 1 fast, 2 attacking

// The demo scene's beat counter, which the runner's tests read back.
inline const PrefKey<int> kDemoBeats{"demoBeats"};

}  // namespace st::keys
