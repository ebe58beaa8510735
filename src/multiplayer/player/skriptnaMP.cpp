#include "multiplayer/player/skriptnaMP.h"

#include "core/kozaskript.h"
#include "multiplayer/player/remote_smoothing.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"

namespace st {

void skriptnaMP::awake() {
    if (isMine()) return;
    for (int i = 0; i < 3; ++i)
        if (obj[i]) obj[i]->setActive(false);
    kozaskript->setEnabled(false);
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
    if (!stream.read(turned)) return;
    rotation = turned;
    if (!stream.read(moving)) return;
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
