/*
 * Turns the object about its parent's vertical axis, by 0.6 degrees in a 0.02-second frame at 30
 * degrees per second.
 */
#include "content/turntable.h"

#include "platform/engine/engine.h"

namespace st {

void Turntable::update() {
    Transform& t = transform();
    t.setLocalRotation(Quat::euler(0, degreesPerSecond * engine().time().deltaTime, 0) * t.localRotation());
}

}  // namespace st
