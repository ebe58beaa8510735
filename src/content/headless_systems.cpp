#include "content/headless_systems.h"

#include <memory>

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
    physicsOf(engine);
}

}  // namespace st
