#pragma once
// A building the spider can wreck: hits while the creature attacks or runs
// inside its trigger volume shake it, and when its life is gone it sinks into
// the ground amid explosions and pays its reward through "SkoreDomy".
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/media/audio_clip.h"
#include "platform/media/mesh.h"

namespace st {

class AudioSource;
class GameObject;

class Destrukce_domu : public Component {
public:
    enum State { INACTIVE = 0, ACTIVE = 1, HIT_SHAKE = 2, SHAKE = 3, HIT_DESTROY = 4, DESTROY = 5 };

    State state = INACTIVE;
    Ref<GameObject> vybuch;  // the explosion copy the loader left; further copies come from its template
    Ref<GameObject> bod2;    // the explosion copy placed last
    float shakeIntensity = 0;
    Bounds bounds;  // the mesh's box in the building's own space
    float height = 0;
    Vec3 shakeVector;
    Vec3 sourcePosition;
    Ref<GameObject> destructionEmitter;
    bool dead = false;
    int zivotnost = 100;
    int Skore = 100;
    std::vector<AudioClipPtr> zvuky;
    Ref<AudioSource> audio;
    double cas = 0;  // game time of the last hit

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerStay(Collider& other) override;

    // Ends the collapse: dust out, reward stored, building removed.
    void Kill();
    // Remote call handlers.
    void Shake();
    void HitDestroy();
    void KillMP();
    // Explosions at the mesh's vertices, one every 0.025 s.
    Routine Vybuch();

private:
    // The trigger stay for the object of the collider inside.
    void staysInside(GameObject& other);
    void stepShake();
    void beginCollapse();
    void stepCollapse();
    void placeExplosion();
    void stopDust();
    bool singlePlayer() const;
    void sendToAll(const char* call, void (Destrukce_domu::*local)());
};

}  // namespace st
