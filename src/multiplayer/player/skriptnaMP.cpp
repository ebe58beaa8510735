#include "multiplayer/player/skriptnaMP.h"

#include "core/kozaskript.h"
#include "multiplayer/player/remote_smoothing.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/net/room_client.h"

namespace st {

void skriptnaMP::awake() {
    if (isMine()) {
        // A spider made for a player who has played already (after a death or
        // a team change) carries on from the player's score: its total goes to
        // "Kills" whole, and would otherwise start again from nothing.
        RoomClient* room = roomClient();
        if (auto kills = room ? propertyInt(room->localPlayer().properties(), room::kKills) : std::nullopt)
            kozaskript->konecnySkore = *kills;
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (obj[i]) obj[i]->setActive(false);
    kozaskript->setEnabled(false);
    // Where the creature was made, until the owner says otherwise.
    if (player) position = player->transform().position();
    startRoutine("UpdateData", UpdateData());
}

void skriptnaMP::onStreamStep(NetStream& stream) {
    if (stream.isWriting()) {
        stream.write(player->transform().position());
        stream.write(player->transform().rotation());
        stream.write(kozaskript->hejbeSe);
        stream.write(kozaskript->attackk);
        return;
    }
    Quat turned;
    bool moving = false, attacking = false;
    if (!stream.read(position)) return;
    const bool turnedRead = stream.read(turned);
    if (turnedRead) rotation = turned;
    if (!heardFromOwner_ && player) takeFirstPose(player->transform(), position, rotation);
    heardFromOwner_ = true;
    if (!turnedRead || !stream.read(moving)) return;
    anim->setBool("run", moving);
    if (!stream.read(attacking)) return;
    anim->setBool("attack", attacking);
}

Routine skriptnaMP::UpdateData() {
    for (;;) {
        const float f = smoothingFraction(smoothing, engine().time().deltaTime);
        glideToward(player->transform(), position, rotation ? &*rotation : nullptr, f);
        co_await nextFrame();
    }
}

}  // namespace st
