#pragma once
// The platform's full-screen video advertisements, one service per engine
// (`findVideoAds(engine)`). A service must be initialized with the game's
// identifier before it can have an advertisement ready; showing one hands
// the screen to the service, and what it reports back is not used.
#include <string>

#include "platform/engine/engine_system.h"

namespace st {

class Engine;

class VideoAdService : public EngineSystem {
public:
    virtual bool isSupported() const = 0;
    virtual bool isInitialized() const = 0;
    virtual void initialize(const std::string& gameId) = 0;
    // An advertisement of the default placement can be shown now.
    virtual bool isReady() const = 0;
    // Shows the default placement's advertisement; nothing when none is ready.
    virtual void show() = 0;
};

// A device (or a build, or a run) without advertisements.
class NoVideoAds : public VideoAdService {
public:
    bool isSupported() const override { return false; }
    bool isInitialized() const override { return false; }
    void initialize(const std::string&) override {}
    bool isReady() const override { return false; }
    void show() override {}
};

// The engine's service, or null when none was installed.
VideoAdService* findVideoAds(Engine& engine);

// The form of a game identifier at the service: seven decimal digits.
bool isVideoAdGameId(const std::string& gameId);

}  // namespace st
