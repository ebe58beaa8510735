#pragma once
// The game's video-ad service: the desktop's house advertisement for the
// maker's other games, or none (unsupported) when the build or the command
// line turns advertisements off.
namespace st {
class Engine;
}

namespace st::app {

void installVideoAds(Engine& engine, bool wanted);

}  // namespace st::app
