#pragma once
// Keeps a townsperson asleep (AI states and animation off) until the player
// comes within 15 units, checked every 3 s.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class GameObject;

class zapniEnemy : public Component {
public:
    Ref<GameObject> hrac;  // the object tagged "PlayerNinja"
    bool zaply = false;

    void start() override;

    void test();
    void zapni();
    void vypni();
    void vypni2();  // stops the checks and puts the character to sleep

private:
    void switchAwake(bool on);
};

}  // namespace st
