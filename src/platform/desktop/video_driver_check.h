#pragma once
// SDL quietly falls back to a driver that draws into memory when no display
// can be reached. A person starting the game would then see nothing, so such
// a driver is only accepted when it was asked for by name (SDL_VIDEODRIVER,
// which may list several, comma-separated).
#include <string>

namespace st {

// Whether `driver` puts nothing on a screen.
bool isInvisibleVideoDriver(const std::string& driver);
// `requested` is the SDL_VIDEODRIVER value, or null when it is not set.
bool acceptVideoDriver(const std::string& picked, const char* requested);

}  // namespace st
