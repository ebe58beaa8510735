/*
 * Runs the player's creature: movement, attacks, scoring, pause and the single-player clock.
 * Contacts and house rewards feed an open combo, which closes after a delay and is then multiplied
 * into the run's total; the clock's end stores that total and opens the game-over panel.
 * Preference keys act as signals between objects: a polling routine collects rewards from one and
 * reports the creature's pace in another. Named timed calls end the attacks, hops, combos and
 * bonuses, so their strings must match where they are cancelled.
 */
#include "core/kozaskript.h"

#include <algorithm>
#include <cmath>

#include "core/level_results.h"
#include "core/level_texts.h"
#include "core/keys/preference_keys.h"
#include "core/dino_figures.h"
#include "platform/ads/interstitial_ads.h"
#include "platform/engine/engine.h"
#include "platform/kits/virtual_joystick.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/net/network_view.h"
#include "platform/media/legacy_animation.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "world/Destrukce_domu.h"
#include "world/area_explosion.h"
#include "world/knock_down.h"

namespace st {

namespace {

constexpr float kAttackSpeed = 13;
constexpr float kRunSpeed = 8.5f;
// The tests are strict and use the absolute value, so a deflection of exactly 0.6 is still slow
// and backward motion counts like forward.
constexpr float kFastDeflection = 0.6f;
constexpr float kHopWindow = 0.5f;
constexpr float kFootstepPeriod = 0.3f;
constexpr float kLoopPeriod = 0.25f;
constexpr float kComboCloseDelay = 2;
constexpr float kComboCommitDelay = 1;
constexpr float kExplosionUpwardModifier = 3.0f;

void setShown(const Ref<GameObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}

// Far clipping distance for quality levels 1 to 5.
std::optional<float> farDistanceFor(int qualityLevel) {
    switch (qualityLevel) {
        case 1: return 50.f;
        case 2: return 55.f;
        case 3: return 65.f;
        case 4: return 70.f;
        case 5: return 80.f;
        default: return std::nullopt;
    }
}

}  // namespace

// --- creation, first frame, every frame ---

void kozaskript::awake() {
    // The signals are the local player's: a copy that stands for another
    // player in a room must not clear a reward waiting in the mailbox.
    if (NetworkView* view = gameObject().getComponentInParent<NetworkView>(); !view || view->isMine()) {
        // Both signals live in the stored preferences, so a value left from an earlier level would
        // otherwise be picked up by the first poll.
        writePref(engine().prefs(), keys::kSkoreDomy, 0);
        writePref(engine().prefs(), keys::kUtok, 0);
    }
    nameDino = gameObject().name();
    // A name outside the table keeps the values the fields already have.
    if (auto figures = speciesFigures(nameDino)) {
        dobaUtoku = figures->dobaUtoku;
        rychlostUtoku = figures->rychlostUtoku;
    }
    Reklamy = engine().findObjectOfType<InterstitialAds>();
    animator_ = gameObject().getComponent<Animator>();
    voice_ = gameObject().getComponent<AudioSource>();
}

void kozaskript::start() {
    // Quality levels outside 1 to 5 leave the camera's own distance unchanged.
    if (auto far = farDistanceFor(engine().settings().qualityLevel); far && Kamera) Kamera->farClipPlane = *far;
    controller = gameObject().getComponent<CharacterController>();
    // The integer range leaves out its upper end, as the clip picks below rely on, so the wait is
    // 5 to 14 whole seconds.
    invoke("bekot", static_cast<float>(engine().random().range(5, 15)), &kozaskript::bekot);
    if (readPref(engine().prefs(), keys::kSingle) == 1) {
        labely[1]->setText(std::to_string(konecnySkore));
        startRoutine("odpocet", odpocet());
    }
    startRoutine("Smycka", Smycka());
}

void kozaskript::update() {
    // The signal is written again every frame of the attack because the polling routine overwrites
    // it with 0 or 1 every quarter of a second.
    if (attackk) {
        controller->simpleMove(transform().forward() * rychlostUtoku);
        writePref(engine().prefs(), keys::kUtok, 2);
    }
    if (engine().input().keyDown(Key::Escape)) pauza();
    if (engine().input().keyDown(Key::Space)) attack();
    if (timerr && timer >= 0) clockStep();

    // Vertical speed keeps falling while standing; the controller's collision holds the creature up.
    if (controller->isGrounded() && skokk) moveDirection.y = jumpSpeed;
    const float dt = engine().time().deltaTime;
    moveDirection.y -= gravity * dt;
    // moveDirection is a velocity, so it is scaled by the frame time here, after gravity has
    // already changed it by its own share of the frame.
    controller->move(moveDirection * dt);
}

// Waits before its first poll, then runs for as long as the routine lives. The mailbox is emptied
// by PridatScoreDomy, not here.
Routine kozaskript::Smycka() {
    for (;;) {
        co_await seconds(kLoopPeriod);
        if (int reward = readPref(engine().prefs(), keys::kSkoreDomy); reward >= 1) PridatScoreDomy(reward);
        writePref(engine().prefs(), keys::kUtok, std::fabs(joystickDeflection()) > kFastDeflection ? 1 : 0);
    }
}

// --- attack and movement ---

void kozaskript::attack() {
    // An attack cannot be restarted while it runs; attack2 opens the way for the next one.
    if (attackk) return;
    attackk = true;
    // Sent along with every hit of this lunge, so the receiver can tell repeated contacts of one
    // attack from a new attack.
    attackStartedAt_ = engine().time().time;
    // While this is set, update gives the jump speed on each grounded frame. The window closes
    // after half a second, or earlier if the attack ends first.
    skokk = true;
    invoke("skokDisabled", kHopWindow, &kozaskript::skokDisabled);
    // The food bonus scales the attack speed too: with a factor of 2.5 it is 32.5 instead of 13,
    // and attack2 goes back to 21.25 instead of 8.5.
    setJoystickSpeed(Bonus ? kAttackSpeed * bonusNasobek : kAttackSpeed);
    // Picks index 0 or 1, so the list needs at least two clips.
    utok->playOneShot(utokkliky[engine().random().range(0, 2)]);
    exploze();
    animator_->setTrigger("attack");
    invoke("attack2", dobaUtoku, &kozaskript::attack2);
}

void kozaskript::attack2() {
    setJoystickSpeed(Bonus ? kRunSpeed * bonusNasobek : kRunSpeed);
    attackk = false;
    skokk = false;
    // pohyb leaves the run animation off during a hop but still notes the movement, so it is
    // switched on here if the creature is moving.
    if (hejbeSe) animator_->setBool("run", true);
    cancelInvoke("attack2");
    writePref(engine().prefs(), keys::kUtok, 0);
}

void kozaskript::skokDisabled() { skokk = false; }

void kozaskript::pohyb() {
    if (!skokk) animator_->setBool("run", true);
    // Guarded by hejbeSe so that repeated calls do not stack several footstep timers. The flag
    // must therefore be set after this test.
    if (!hejbeSe) invokeRepeating("dupaniFunkce", kFootstepPeriod, kFootstepPeriod, &kozaskript::dupaniFunkce);
    hejbeSe = true;
}

void kozaskript::pohyb2() {
    animator_->setBool("run", false);
    cancelInvoke("dupaniFunkce");
    hejbeSe = false;
}

void kozaskript::dupaniFunkce() {
    if (footStepKlipy.empty()) return;
    const int i = engine().random().range(0, static_cast<int>(footStepKlipy.size()));
    dupani->playOneShot(footStepKlipy[i]);
}

// Schedules itself again each time, so the calls go on at random intervals.
void kozaskript::bekot() {
    voice_->play();
    invoke("bekot", static_cast<float>(engine().random().range(5, 15)), &kozaskript::bekot);
}

void kozaskript::pauza() {
    // A room's game cannot stop for one player: its round runs on the shared
    // clock. The room's own menu opens instead; time and advertisements stay.
    if (inRoom()) {
        // Without a tagged room object nothing opens, but the single-player pause below is still
        // skipped.
        if (GameObject* room = engine().findWithTag("Room")) room->sendMessageUpwards("pausezovat");
        return;
    }
    // The flag is cleared even when there is no advertisement object, so later pauses do not try
    // again.
    if (reklama2) {
        if (Reklamy) Reklamy->showInterstitialAd();
        reklama2 = false;
    }
    if (!pauzaBool) {
        setShown(pauseObj[0], true);
        showInPlayItems(false);
        engine().setTimeScale(0);
    } else {
        setShown(pauseObj[0], false);
        showInPlayItems(true);
        engine().setTimeScale(1);
    }
    // Flipped last, because the branches above test the state from before this call.
    pauzaBool = !pauzaBool;
}

bool kozaskript::inRoom() const { return gameObject().getComponentInParent<NetworkView>() != nullptr; }

void kozaskript::tomenu() { engine().loadScene("menu"); }

// --- combos, countdown, clock and results ---

void kozaskript::openComboPanel() {
    // vypniDolniLabel2 disables the sprite and the label one by one, so activating the object
    // alone would not bring them back.
    if (auto* sprite = objDole->getComponent<Sprite>()) sprite->setEnabled(true);
    labely[0]->setEnabled(true);
    objDole->setActive(true);
}

void kozaskript::setComboLabel() { labely[0]->setText(comboLabelText(nasobek, aktualniSkore)); }

// A person gives 50 to 499 points, anything else 5 to 19. The multiplier rises and the closing
// delay restarts only when the name differs from the last one hit, so striking the same thing
// again adds points but does not keep the combo open.
void kozaskript::scoreContact(GameObject& other) {
    openComboPanel();
    if (auto* sound = other.getComponent<AudioSource>()) sound->play();
    const bool person = other.compareTag("male") || other.compareTag("female");
    aktualniSkore += person ? engine().random().range(50, 500) : engine().random().range(5, 20);
    if (posledniObjNazev != other.name()) {
        posledniObjNazev = other.name();
        nasobek += 1;
        cancelInvoke("vypniDolniLabel");
        invoke("vypniDolniLabel", kComboCloseDelay, &kozaskript::vypniDolniLabel);
    }
    setComboLabel();
}

// Unlike a contact, a reward raises the multiplier and restarts the delay every time. A reward of
// 50 adds 60 to 149 points.
void kozaskript::PridatScoreDomy(int score) {
    openComboPanel();
    aktualniSkore += score + engine().random().range(10, 100);
    nasobek += 1;
    cancelInvoke("vypniDolniLabel");
    invoke("vypniDolniLabel", kComboCloseDelay, &kozaskript::vypniDolniLabel);
    setComboLabel();
    // Without this the next poll would pay the same reward again.
    writePref(engine().prefs(), keys::kSkoreDomy, 0);
}

void kozaskript::vypniDolniLabel() {
    // Contacts stop scoring from here until the combo is committed a second later.
    posun = true;
    objDole->getComponent<LegacyAnimation>()->play("LabelDole");
    invoke("vypniDolniLabel2", kComboCommitDelay, &kozaskript::vypniDolniLabel2);
}

void kozaskript::vypniDolniLabel2() {
    objDole->getComponent<LegacyAnimation>()->play("LAbelDoleZnova");
    if (auto* sprite = objDole->getComponent<Sprite>()) sprite->setEnabled(false);
    labely[0]->setEnabled(false);
    posun = false;
    // For example, from a multiplier of 1, contacts with A for 10, A for 12 and B for 200 give a
    // multiplier of 3 and 222 points, so 666 is added.
    konecnySkore += nasobek * aktualniSkore;
    // In a room the new total goes to the other players through the score transfer on us or a parent.
    if (readPref(engine().prefs(), keys::kSingle) == 0) gameObject().sendMessageUpwards("prenos", {konecnySkore});
    labely[1]->setText(std::to_string(konecnySkore));
    // Reset only after the total has used both values. The base is 1, so the first new name in a
    // combo already counts double.
    nasobek = 1;
    aktualniSkore = 0;
}

void kozaskript::showInPlayItems(bool on) {
    setShown(pauseObj[1], on);
    setShown(pauseObj[2], on);
    setShown(ovladani[0], on);
    setShown(ovladani[1], on);
}

Routine kozaskript::odpocet() {
    showInPlayItems(false);
    co_await seconds(1);
    odpocetLabel->setText("2");
    co_await seconds(1);
    odpocetLabel->setText("1");
    co_await seconds(1);
    odpocetLabel->gameObject().setActive(false);
    // Raised after the three seconds of countdown, so they are not taken from the level's time.
    timerr = true;
    showInPlayItems(true);
}

void kozaskript::clockStep() {
    odpocetCasuLabel->setText(clockLabelText(timer));
    // The label shows the time before this frame is taken off. With 0.01 left and a 0.02-second
    // frame the timer becomes -0.01 and the level ends.
    timer -= engine().time().deltaTime;
    if (timer <= 0) endLevel();
}

void kozaskript::endLevel() {
    // Cleared first, so the clock stops and the results are stored once.
    timerr = false;
    const int gain = engine().random().range(100, 500);
    // Only committed points are in this total; a combo that is still open is not. The value
    // returned is the best score, which the panel shows.
    const int best = storeLevelResults(engine().prefs(), konecnySkore, gain);
    showInPlayItems(false);
    setShown(konecHry[0], true);
    if (auto* label = konecHry[1]->getComponent<Label>()) label->setText(gameOverScoreText(best));
}

// --- contacts, food and the explosion ---

void kozaskript::onCollisionEnter(const Collision& collision) {
    GameObject& other = *collision.gameObject;
    if (attackk) {
        // Nothing to push when the other object has no body; the rest still applies.
        if (Rigidbody* body = other.getComponent<Rigidbody>()) {
            const Vec3 local = transform().localPosition();
            body->addForce({4 * local.x, 200, 4 * local.z});
        }
        exploze();
        // Another player's creature takes the hit itself, once per attack.
        other.sendMessageUpwards("LungeHit", {&other, attackStartedAt_});
    }
    // A slow touch outside an attack ends here: no score, no particles and nobody knocked down.
    if (!(std::fabs(joystickDeflection()) > kFastDeflection) && !attackk) return;

    const std::string& tag = other.tag();
    const bool scores = tag == "wood" || tag == "voda" || tag == "exploze" || tag == "male" || tag == "female";
    if (scores && !posun) scoreContact(other);
    if (other.compareTag("voda")) {
        placeCopy(Partikly[0], other.transform().position());
        // The new tag keeps the effect from playing twice, while later contacts still score as
        // wood.
        other.setTag("wood");
    }
    if (other.compareTag("exploze")) {
        placeCopy(Partikly[1], other.transform().position());
        other.setTag("wood");
    }
    if (other.compareTag("male")) knockDown(engine(), other, ragdoly[1]);
    if (other.compareTag("female")) knockDown(engine(), other, ragdoly[0]);
}

void kozaskript::placeCopy(const TemplateRef& templ, Vec3 at) { engine().instantiate(templ, at, Quat{}); }

void kozaskript::onTriggerEnter(Collider& other) {
    GameObject& obj = other.gameObject();
    // The destruction component is only enabled here; its own code does the rest.
    if (obj.compareTag("Rigid"))
        if (auto* destruction = obj.getComponent<Destrukce_domu>()) destruction->setEnabled(true);
    if (obj.compareTag("zradlo")) eatFood(obj);
}

void kozaskript::eatFood(GameObject& food) {
    Bonus = true;
    // A new factor is drawn for each food, giving a run speed between 17 and 29.75.
    bonusNasobek = engine().random().range(2.0f, 3.5f);
    setJoystickSpeed(bonusNasobek * kRunSpeed);
    invoke("DoselBonus", static_cast<float>(engine().random().range(30, 60)), &kozaskript::DoselBonus);
    if (voice_ && !klipy.empty() && klipy[0]) voice_->playOneShot(klipy[0], 1);
    // In single play the food is removed directly; in a room the request goes through the room
    // object.
    if (readPref(engine().prefs(), keys::kSingle) != 0) {
        engine().destroy(&food);
    } else if (GameObject* room = engine().findWithTag("Room")) {
        // The room manager (on this object or a parent) removes the food for every player.
        room->sendMessageUpwards("DestroyZradlo", {&food});
    }
}

void kozaskript::DoselBonus() {
    Bonus = false;
    setJoystickSpeed(kRunSpeed);
}

// Centred on the creature, and called both when an attack starts and on each contact during it.
// The last value is true only when the creature is not remote.
void kozaskript::exploze() {
    explode(engine(), transform().position(),
            AreaExplosion{explosionRadius, explosionDamage, explosionPower, kExplosionUpwardModifier, !isRemote});
}

// --- joystick ---

void kozaskript::setJoystickSpeed(float speed) {
    if (joystick) joystick->forward().speed = speed;
}

// Without a joystick the deflection reads as 0, so contacts then count only during an attack.
float kozaskript::joystickDeflection() const { return joystick ? joystick->forward().deflection() : 0.0f; }

}  // namespace st
