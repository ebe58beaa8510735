#pragma once
// The names clients of a room agree on: room and player property keys, the
// game modes, the team names, the tags of the room objects and the food
// template.
namespace st::room {

// Room properties
inline constexpr const char* kMapName = "MapName";              // string: the level scene
inline constexpr const char* kRoundDuration = "RoundDuration";  // int: seconds
inline constexpr const char* kGameMode = "GameMode";            // string: kFreeForAll or kTwoTeams
inline constexpr const char* kRefTime = "RefTime";              // float: shared-clock seconds the round began
inline constexpr const char* kTeam1Score = "Team1Score";        // int
inline constexpr const char* kTeam2Score = "Team2Score";        // int

// Player properties
inline constexpr const char* kTeamName = "TeamName";  // string: a team's name or kSpectators
inline constexpr const char* kKills = "Kills";        // int: the player's score
inline constexpr const char* kDeaths = "Deaths";      // int
inline constexpr const char* kPing = "Ping";          // int: round trip in milliseconds

inline constexpr const char* kFreeForAll = "DM";
inline constexpr const char* kTwoTeams = "TDM";
inline constexpr const char* kTeamA = "TEAM A";
inline constexpr const char* kTeamB = "TEAM B";
inline constexpr const char* kSpectators = "Spectators";

// Tags of the room manager's object, of its child, and of the helper object.
inline constexpr const char* kNetworkTag = "Network";
inline constexpr const char* kRoomTag = "Room";
inline constexpr const char* kEnableHelperTag = "EnableHelper";

inline constexpr const char* kFoodTemplate = "CatMeal";

}  // namespace st::room
