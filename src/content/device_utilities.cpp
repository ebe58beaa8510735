/*
 * Puts both device components on one new object, so a scene gets them with a single call.
 */
#include "content/device_utilities.h"

#include "frontend/GetMemory.h"
#include "frontend/screenshots.h"
#include "platform/engine/scene.h"

namespace st {

void addDeviceUtilities(Scene& scene) {
    GameObject& o = scene.createObject("DeviceUtilities");
    o.addComponent<GetMemory>();
    o.addComponent<screenshots>();
}

}  // namespace st
