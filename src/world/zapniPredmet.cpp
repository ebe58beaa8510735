/*
 * Activates the assigned object on request; with none assigned, nothing happens.
 */
#include "world/zapniPredmet.h"

#include "platform/engine/game_object.h"

namespace st {

void zapniPredmet::zapniObj() {
    if (obj) obj->setActive(true);
}

}  // namespace st
