/*
 * Sends an address to the engine's installed opener, with a log line for each outcome.
 */
#include "platform/store/address_opener.h"

#include "platform/engine/engine.h"

namespace st {

bool openAddress(Engine& engine, const std::string& address, const std::string& what) {
    if (address.empty()) {
        engine.log().info(what + ": no address is set in this build");
        return false;
    }
    auto* opener = engine.findSystem<AddressOpener>();
    if (!opener) {
        engine.log().warning(what + ": nothing here opens addresses (" + address + ")");
        return false;
    }
    // Logged before the call, so the line is there whatever the opener goes on to do.
    engine.log().info(what + ": opening " + address);
    opener->open(address);
    return true;
}

}  // namespace st
