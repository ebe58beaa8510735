#pragma once
// The player's spider: species figures, gravity and hop, the attack lunge,
// footsteps, the idle call, pause; the level's combos, countdown, clock and
// results; its contacts, the food bonus and its explosion.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/templates.h"
#include "platform/media/audio_clip.h"

namespace st {

class Animator;
class AudioSource;
class Camera;
class CharacterController;
class GameObject;
class InterstitialAds;
class Label;
class VirtualJoystick;

class kozaskript : public Component {
public:
    Ref<CharacterController> controller;
    Vec3 moveDirection{};
    float gravity = 2;
    float jumpSpeed = 0.8f;
    bool pauzaBool = false;
    bool reklama2 = true;
    std::vector<Ref<GameObject>> ovladani;  // 0, 1: controls hidden in pause, countdown and after the end
    std::vector<Ref<GameObject>> pauseObj;  // 0: pause panel; 1, 2: in-play items
    bool skokk = false;
    Ref<VirtualJoystick> joystick;
    std::vector<AudioClipPtr> klipy;  // 0: food pick-up
    std::vector<TemplateRef> Partikly;
    std::vector<TemplateRef> ragdoly;
    std::vector<Ref<Label>> labely;  // 0: combo; 1: level total
    Ref<GameObject> objDole;         // the bottom combo panel
    std::optional<std::string> posledniObjNazev;
    int nasobek = 1;
    int aktualniSkore = 0;
    int konecnySkore = 0;
    bool posun = false;
    Ref<Label> odpocetCasuLabel;
    float timer = 180;
    bool timerr = false;
    Ref<Label> odpocetLabel;
    float rychlostUtoku = 10;
    float explosionRadius = 2;
    float explosionPower = 1200;
    float explosionDamage = 300;
    Ref<AudioSource> dupani;
    bool isRemote = false;
    float dobaUtoku = 2.7f;
    bool hejbeSe = false;
    std::vector<AudioClipPtr> footStepKlipy;
    std::vector<Ref<GameObject>> konecHry;  // 0: game-over panel; 1: its score label
    Ref<AudioSource> utok;
    std::vector<AudioClipPtr> utokkliky;
    bool attackk = false;
    std::string nameDino;
    bool Bonus = false;
    float bonusNasobek = 0;
    Ref<Camera> Kamera;
    Ref<InterstitialAds> Reklamy;

    void awake() override;
    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;
    void onTriggerEnter(Collider& other) override;

    void attack();
    void attack2();
    void skokDisabled();
    void pohyb();
    void pohyb2();
    void dupaniFunkce();
    void bekot();
    void pauza();
    void tomenu();

    void PridatScoreDomy(int score);
    void vypniDolniLabel();
    void vypniDolniLabel2();
    Routine odpocet();

    void exploze();
    void DoselBonus();

private:
    Routine Smycka();
    void clockStep();
    void endLevel();
    void openComboPanel();
    void scoreContact(GameObject& other);
    void setComboLabel();
    void showInPlayItems(bool on);
    void setJoystickSpeed(float speed);
    float joystickDeflection() const;
    // A player's creature in an online room (a networked object), not a level's.
    bool inRoom() const;
    void eatFood(GameObject& food);
    void placeCopy(const TemplateRef& templ, Vec3 at);

    double attackStartedAt_ = 0;  // game time the running attack began
    Ref<Animator> animator_;
    Ref<AudioSource> voice_;  // the creature's own source: idle call and food pick-up
};

}  // namespace st
