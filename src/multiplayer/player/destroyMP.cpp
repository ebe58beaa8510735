/*
 * Starts a timer with the object; when it fires, a stored single flag of 1 means local
 * destruction, otherwise the owning copy alone asks the room manager.
 */
#include "multiplayer/player/destroyMP.h"

#include "core/keys/preference_keys.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "platform/engine/engine.h"

namespace st {

void destroyMP::start() { invoke("konec", kLifetime, &destroyMP::konec); }

void destroyMP::konec() {
    if (readPref(engine().prefs(), keys::kSingle) == 1) {
        engine().destroy(&gameObject());
        return;
    }
    if (!isMine()) return;  // the creator's removal reaches this client
    if (RoomMultiplayerMenu* manager = findRoomManager(engine())) manager->DestroyZradlo(&gameObject());
}

}  // namespace st
