/*
 * Runs ENet's global initialisation on the first call and gives later callers the remembered
 * result, failure included.
 */
#include "roomservice/protocol/enet_wire.h"

#include <enet/enet.h>

#include <cstdlib>
#include <mutex>

namespace st {

bool ensureEnetInitialized() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

}  // namespace st
