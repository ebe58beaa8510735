/*
 * Shows or hides the board object when one of two messages arrives; prenosinfa sends them to its
 * own object from its skate calls.
 */
#include "multiplayer/player/Skateboard.h"

#include "platform/engine/game_object.h"

namespace st {

void Skateboard::awake() {
    onMessage("nasednoutNaSkate2", [this](const MessageArgs&) { nasednoutNaSkate2(); });
    onMessage("sesednoutZeSkate2", [this](const MessageArgs&) { sesednoutZeSkate2(); });
}

void Skateboard::nasednoutNaSkate2() {
    if (board) board->setActive(true);
}

void Skateboard::sesednoutZeSkate2() {
    if (board) board->setActive(false);
}

}  // namespace st
