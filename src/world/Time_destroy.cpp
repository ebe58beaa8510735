/*
 * Schedules the removal once, at start, so a later change of `cas` has no effect.
 */
#include "world/Time_destroy.h"

#include "platform/engine/engine.h"

namespace st {

void Time_destroy::start() { engine().destroy(&gameObject(), static_cast<float>(cas)); }

}  // namespace st
