#include "content/headless_systems.h"

#include <memory>

#include "platform/ads/recording_video_ads.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/imgui/gui_system.h"
#include "platform/media/media.h"
#include "platform/physics/physics_world.h"
#include "platform/store/address_opener.h"
#include "platform/ui/ui_system.h"

namespace st {

void installHeadlessSystems(Engine& engine) {
    // In the order the desktop game installs its real ones.
    engine.addSystem(std::make_unique<Screen>());
    installMedia(engine);
    installUi(engine);
    installGui(engine);
    engine.addSystem(std::make_unique<RecordingAddressOpener>());
    // Always ready; a shown advertisement is a log line.
    engine.addSystem(std::make_unique<RecordingVideoAds>(&engine.log()));
    physicsOf(engine);
}

}  // namespace st
