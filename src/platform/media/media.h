#pragma once
// Installs the media systems an engine needs (today: audio). Apps and test
// fixtures call this once after making the engine.
namespace st {

class Engine;
class AudioSystem;

AudioSystem& installMedia(Engine& engine);

}  // namespace st
