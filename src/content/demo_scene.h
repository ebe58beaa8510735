#pragma once
// A small scene that runs on the bare engine: a few spinning boxes and a
// beacon that logs once a second. It shows the engine working end to end.
namespace st {

class Engine;

void registerDemoScene(Engine& engine);

}  // namespace st
