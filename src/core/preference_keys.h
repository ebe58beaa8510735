#pragma once
// Every key the game keeps in the preference store, in one place. Keys are
// case-sensitive: kPlayerName and kPlayerNameLobby are two different keys.
namespace st::keys {

// Progress and selection
inline constexpr const char* kSkore = "skore";                // int: best score
inline constexpr const char* kLevel = "level";                // int: player level
inline constexpr const char* kXp = "xp";                      // float: experience fraction
inline constexpr const char* kSelectedDino = "selectedDino";  // int 0..7: chosen species
inline constexpr const char* kSingle = "single";              // int: 1 single-player, 0 multiplayer

// Settings
inline constexpr const char* kSetSoundVolume = "SetSoundVolume";    // float 0..1
inline constexpr const char* kSetQualityLevel = "SetQualityLevel";  // float 0, 0.25 .. 1
inline constexpr const char* kLanguage = "language";                // int: text language index

// First-run marker and device
inline constexpr const char* kAd = "ad";                    // int: its absence marks the first run
inline constexpr const char* kShowToast = "showToast";      // int
inline constexpr const char* kRemindValue = "remindValue";  // int
inline constexpr const char* kRam = "ram";                  // int: device memory in MB

// Multiplayer identity and looks
inline constexpr const char* kPlayerName = "PlayerName";        // string: standalone lobby's name
inline constexpr const char* kPlayerNameLobby = "playerName";   // string: main menu lobby's name
inline constexpr const char* kSkin = "skin";                    // int
inline constexpr const char* kCepice = "cepice";                // int: cap index

// Cross-promotion panels
inline constexpr const char* kFirstStartGam = "FirstStartGam";        // int
inline constexpr const char* kFirstStartGameee = "FirstStartGameee";  // int: older marker
inline constexpr const char* kVypnoutPrefix = "vypnout";              // int: "vypnout" + entry index
inline constexpr const char* kPoutac = "poutac";                      // int
inline constexpr const char* kIndex = "index";                        // int
inline constexpr const char* kIndexNahoda = "indexNahoda";            // int
inline constexpr const char* kLangOkno = "langOkno";                  // int

// Level signals, alive within one level scene
inline constexpr const char* kSkoreDomy = "SkoreDomy";  // int: reward mailbox to the creature's combo
inline constexpr const char* kUtok = "utok";            // int: 0 idle/slow, 1 fast, 2 attacking

}  // namespace st::keys
