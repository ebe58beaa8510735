#include "frontend/screenshots.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/screen.h"

namespace st {

void screenshots::update() {
    Input& input = engine().input();
    // Held keys repeat every frame: kept out of the echoed log.
    if (input.key(Key::Space)) engine().log().debug("space");
    if (input.keyDown(Key::G)) {
        engine().log().info("aa");
        ++counter;
        const std::string file = "screen" + std::to_string(counter) + ".png";
        if (Screen* screen = engine().findSystem<Screen>())
            screen->captureScreenshot(file);
        else
            engine().log().warning("no screen to take " + file + " from");
    }
}

}  // namespace st
