#pragma once
// A car on a path: the spider's touch knocks it off and throws it up, hits
// while attacking or running wear its life down, and then it explodes.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/media/audio_clip.h"

namespace st {

class AudioSource;
class GameObject;

class explozeAuta : public Component {
public:
    int zivotnost = 100;
    Ref<GameObject> exploze;  // switched on when the car explodes
    bool dead = false;
    double cas = 0;  // game time of the last hit
    int Skore = 100;
    std::vector<AudioClipPtr> zvuky;
    std::vector<AudioClipPtr> Vybuch;
    Ref<AudioSource> audio;

    void awake() override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;

    void Kill();
    // Remote call handlers.
    void autoMP();
    void KillMP();

private:
    void touchedBy(GameObject& other);
    void hitBy(GameObject& other);
    void knockOff();
    bool singlePlayer() const;
    void sendToAll(const char* call, void (explozeAuta::*local)());
};

}  // namespace st
