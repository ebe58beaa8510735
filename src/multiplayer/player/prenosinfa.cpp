/*
 * Keeps a creature's food level, its point rewards and its networked pose. Food drops by one about
 * every second; at zero, zrani opens a forced wait, and Cekani refills the food and ends it. The
 * flag konec spans that whole wait: it stops the hunger tick and turns points from a gain into a
 * loss. Contacts and hunger hand their points to prenos, and doSkore books them. On remote copies
 * UpdateData moves the creature toward the pose that onStreamStep last read.
 */
#include "multiplayer/player/prenosinfa.h"

#include <algorithm>
#include <array>

#include "core/keys/preference_keys.h"
#include "multiplayer/player/remote_smoothing.h"
#include "multiplayer/player/score_transfer.h"
#include "platform/engine/engine.h"
#include "platform/kits/virtual_joystick.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/net/network_view.h"
#include "platform/net/room_client.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"

namespace st {

namespace {

constexpr float kStartingFood = 120;
constexpr float kFoodAfterWait = 180;
constexpr float kItemFood = 60;
constexpr float kRefillPerSecond = 20;
constexpr double kTickSeconds = 1;
constexpr float kWaitDelay = 0.3f;
constexpr int kStarvingCost = 400;
constexpr float kLockout = 10;
constexpr int kRewardLow = 25, kRewardHigh = 75;  // 25 to 74
constexpr int kBowlSpreadLow = -2, kBowlSpreadHigh = 3;  // -2 to 2

// One entry per second of the wait; the loop in Cekani takes its length from this table.
constexpr std::array<const char*, 10> kCountdown = {": 0:10", ": 0:9", ": 0:8", ": 0:7", ": 0:6",
                                                    ": 0:5",  ": 0:4", ": 0:3", ": 0:2", ": 0:1"};

struct HungerTexts {
    const char* message;
    const char* wait;
    const char* foodWord;  // null: the scene's word stays
};

// 0 English, 1 Russian, 2 Portuguese, 3 Spanish.
constexpr std::array<HungerTexts, 4> kTexts = {{
    {"Your kitten is hungry. Wait until your kitten is fed.", "Wait:", nullptr},
    {"Ваш котенок голоден. Подождите, прежде чем проглотить.", "Подождите:", "питание"},
    {"O seu gatinho está com fome. Esperar antes de devorar.", "Esperar:", "comida"},
    {"Su gatito tiene hambre. Esperar antes de que devoran.", "Espere:", "comida"},
}};
constexpr int kRussian = 1;
// One size for each of casLabel 0 to 2: the countdown, the hunger message and the food word.
constexpr std::array<float, 3> kRussianFontSizes = {22, 22, 25};

}  // namespace

// --- creation, first frame, every frame ---

void prenosinfa::awake() {
    jidlo = kStartingFood;
    // skinn and hat hold this client's own choice and are what the stream sends out. Received
    // values go to skinnn and hatt instead.
    skinn = readPref(engine().prefs(), keys::kSkin);
    hat = readPref(engine().prefs(), keys::kCepice);
    if (NetworkView* view = networkView()) {
        view->addRpc("doSkore", this, &prenosinfa::doSkore);
        view->addRpc("SkateRPC", this, &prenosinfa::SkateRPC);
        view->addRpc("SkateRPCZesednout", this, &prenosinfa::SkateRPCZesednout);
    }
    if (!isMine()) {
        // Where the creature was made, until the owner says otherwise.
        if (player) position = player->transform().position();
        // Started on remote copies only; on the owner's copy it would drag the creature toward a
        // target the stream does not update there.
        startRoutine("UpdateData", UpdateData());
    }
}

void prenosinfa::start() {
    audio = gameObject().getComponent<AudioSource>();
    // Entries are counted from 1, to match odmenaZapnuta1 to odmenaZapnuta8.
    for (int i = 1; i <= 8; ++i) odmenaVypnuta[i] = false;
    jazyk = readPref(engine().prefs(), keys::kLanguage);
    applyLanguage();
    spawnjidlo = engine().findWithTag("Respawn");
}

void prenosinfa::applyLanguage() {
    // An unknown language number also leaves the labels with their scene texts and fonts.
    if (jazyk < 0 || jazyk >= static_cast<int>(kTexts.size())) return;  // the constructor's "Wait" stays
    const HungerTexts& t = kTexts[jazyk];
    if (jazyk == kRussian)
        for (std::size_t i = 0; i < kRussianFontSizes.size(); ++i) {
            casLabel[i]->font = ruskyFont;
            casLabel[i]->fontSize = kRussianFontSizes[i];
        }
    if (t.foodWord) casLabel[2]->setText(t.foodWord);
    casLabel[1]->setText(t.message);
    Wait = t.wait;
}

void prenosinfa::update() { Food(); }

Routine prenosinfa::UpdateData() {
    for (;;) {
        if (player) {
            const float f = smoothingFraction(smoothing, engine().time().deltaTime);
            // Until a rotation has been received the pointer is null, and only a position is
            // handed over.
            glideToward(player->transform(), position, rotation ? &*rotation : nullptr, f);
        }
        co_await nextFrame();
    }
}

void prenosinfa::onStreamStep(NetStream& stream) {
    if (stream.isWriting()) {
        // The order has to match the reads below: skin, hat, position, rotation.
        stream.write(skinn);
        stream.write(hat);
        stream.write(player->transform().position());
        stream.write(player->transform().rotation());
        return;
    }
    // Read into a local first, so that rotation stays unset, or keeps its last value, when this
    // read fails.
    Quat turned;
    if (!stream.read(skinnn) || !stream.read(hatt) || !stream.read(position)) return;
    if (stream.read(turned)) rotation = turned;
    // Only the first usable update goes through here; later ones just move the targets for
    // UpdateData. An update that fails before its position returns early and so does not count as
    // the first.
    if (!heardFromOwner_ && player) takeFirstPose(player->transform(), position, rotation);
    heardFromOwner_ = true;
}

// --- points ---

void prenosinfa::prenos(std::int32_t skore) { sendScore(*this, skore); }

// Transfers started on a copy on another client (its contacts, its hunger)
// come from a client that does not own it, so every copy ignores them.
void prenosinfa::doSkore(std::int32_t skore, RoomPlayer, const RpcInfo& info) {
    const auto kills = killsForOwnCall(*this, info);
    if (!kills) return;
    // konec picks the sign. During the hunger wait the amount is taken away but never below zero:
    // 300 kills less a cost of 400 gives 0. At other times it is added.
    setKills(*this, konec ? std::max(0, *kills - skore) : *kills + skore);
}

void prenosinfa::odmena() { prenos(engine().random().range(kRewardLow, kRewardHigh)); }

// --- hunger ---

void prenosinfa::setFood(float value) {
    jidlo = value;
    // The bar takes a fraction of the fullest level, not the food value itself.
    if (foodSlider) foodSlider->setValue(jidlo / kMostFood);
}

// Takes at most one unit per call and then restarts the clock from now, so lost time is not made
// up: a frame that lasts 3 seconds still costs one unit.
void prenosinfa::Food() {
    const double now = engine().time().time;
    if (now - cas <= kTickSeconds || konec) return;
    setFood(jidlo - 1);
    if (jidlo <= 0) {
        jidlo = 0;
        // Set before the delayed call, so that the following frames neither tick nor schedule a
        // second wait, and so that the points sent by zrani count as a loss.
        konec = true;
        if (naSkatu) SkateZesednout();
        invoke("zrani", kWaitDelay, &prenosinfa::zrani);
    }
    cas = now;
}

void prenosinfa::sendToBowl() {
    if (!spawnjidlo || !player) return;
    const int k = engine().random().range(kBowlSpreadLow, kBowlSpreadHigh);
    // The whole-number offset spreads arrivals along x: with the bowl point at x = 10, the
    // creature lands at 8, 9, 10, 11 or 12.
    player->transform().setPosition(spawnjidlo->transform().localPosition() + Vec3{static_cast<float>(k), 0, 0});
}

void prenosinfa::setJoystickCanvas(bool on) {
    if (!joystick) return;
    if (Canvas* canvas = joystick->getComponent<Canvas>()) canvas->setEnabled(on);
}

void prenosinfa::zrani() {
    // Relies on konec being set already; with the flag clear, doSkore would add these 400 points
    // instead of taking them.
    prenos(kStarvingCost);
    sendToBowl();
    if (player) player->transform().setLocalEulerAngles({0, 180, 0});
    if (Animator* animator = gameObject().getComponent<Animator>()) animator->play("A_eat");
    if (joystick2) {
        // The speeds must be saved before they are zeroed, because Cekani restores them. A second
        // run during the wait would save the zeros and leave the stick dead, which konec prevents
        // by stopping Food.
        forwardSpeedBeforeWait_ = joystick2->forward().speed;
        turningSpeedBeforeWait_ = joystick2->turning().speed;
        joystick2->forward().speed = 0;
        joystick2->turning().speed = 0;
    }
    setJoystickCanvas(false);
    if (skateIcon) skateIcon->setActive(false);
    if (GUIzrani) GUIzrani->setActive(true);
    if (miska) miska->setActive(true);
    startRoutine("Cekani", Cekani());
}

// Lasts ten seconds: nine passes of the loop and one more second after it. The texts run from the
// 10 entry down to the 1 entry, and the panel closes after the last has stood for its second.
Routine prenosinfa::Cekani() {
    auto eatingSound = [this] {
        if (audio && zraniZvuk) audio->playOneShot(zraniZvuk);
    };
    casLabel[0]->setText(Wait + kCountdown[0]);
    eatingSound();
    for (int step = 1; step < static_cast<int>(kCountdown.size()); ++step) {
        co_await seconds(1);
        // Sets an absolute level rather than adding, so food gained from an item during the wait
        // is overwritten at the next step. The steps give 20, 40 and so on up to 20 * 9 = 180.
        setFood(kRefillPerSecond * static_cast<float>(step));
        casLabel[0]->setText(Wait + kCountdown[step]);
        // The second eating sound comes four seconds in, as the 6 entry appears.
        if (step == 4) eatingSound();
    }
    co_await seconds(1);
    if (Animator* animator = gameObject().getComponent<Animator>()) animator->play("A_idle");
    setJoystickCanvas(true);
    // The stick gets back what it could do before; a fixed slow speed would
    // leave the spider crawling until its next attack.
    if (joystick2) {
        joystick2->forward().speed = forwardSpeedBeforeWait_;
        joystick2->turning().speed = turningSpeedBeforeWait_;
    }
    if (GUIzrani) GUIzrani->setActive(false);
    if (miska) miska->setActive(false);
    // Cleared last, once the controls are back. cas still holds the time at which the food ran
    // out, so the next Food call takes a unit straight away, for example from 180 to 179.
    konec = false;
}

// --- contacts ---

void prenosinfa::onCollisionEnter(const Collision& collision) {
    // Entry 1 is the ball's lock: further hits within ten seconds of a paid one earn nothing.
    if (!collision.gameObject->compareTag("Ball") || odmenaVypnuta[1]) return;
    odmenaVypnuta[1] = true;
    odmena();
    invoke("odmenaZapnuta1", kLockout, &prenosinfa::odmenaZapnuta1);
}

// Locks the entry, pays once and schedules the release. The caller must have checked that the
// entry is free, since no test is made here.
void prenosinfa::rewardOnce(int entry, void (prenosinfa::*release)(), const std::string& releaseName) {
    odmenaVypnuta[entry] = true;
    odmena();
    invoke(releaseName, kLockout, release);
}

void prenosinfa::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.compareTag("multiItem")) {
        if (audio && ChramstZvuk) audio->playOneShot(ChramstZvuk);
        // Writes the level directly, capped at the maximum; the bar follows when setFood next
        // runs.
        jidlo = std::min(kMostFood, jidlo + kItemFood);
        destroyObj(&o);
    }
    // Tags are tested apart from the names below, so one object can act through both. The gnome
    // has no lock and pays on every entry.
    if (o.compareTag("gnome")) odmena();
    if (o.compareTag("teleport")) sendToBowl();

    struct Reward {
        const char* name;
        int entry;
        void (prenosinfa::*release)();
        const char* releaseName;
    };
    // The last two rows share entry 8, so a reward from either one locks both for ten seconds.
    static const Reward kRewards[] = {
        {"Pisk1", 2, &prenosinfa::odmenaZapnuta2, "odmenaZapnuta2"},
        {"Pisk2", 3, &prenosinfa::odmenaZapnuta3, "odmenaZapnuta3"},
        {"trigger_skluzavka1", 4, &prenosinfa::odmenaZapnuta4, "odmenaZapnuta4"},
        {"trigger_skluzavka2", 5, &prenosinfa::odmenaZapnuta5, "odmenaZapnuta5"},
        {"trigger_skluzavka3", 6, &prenosinfa::odmenaZapnuta6, "odmenaZapnuta6"},
        {"trigger_skluzavka4", 7, &prenosinfa::odmenaZapnuta7, "odmenaZapnuta7"},
        {"kolotoc", 8, &prenosinfa::odmenaZapnuta8, "odmenaZapnuta8"},
        {"trampolina", 8, &prenosinfa::odmenaZapnuta8, "odmenaZapnuta8"},
    };
    for (const Reward& r : kRewards) {
        if (o.name() != r.name) continue;
        // Leaving the whole method is enough here, because the names in the table differ and no
        // later row could match.
        if (odmenaVypnuta[r.entry]) return;
        rewardOnce(r.entry, r.release, r.releaseName);
    }
}

// There is one release method per entry because invoke is handed a member function without
// arguments, which leaves no way to pass the index.
void prenosinfa::odmenaZapnuta1() { odmenaVypnuta[1] = false; }
void prenosinfa::odmenaZapnuta2() { odmenaVypnuta[2] = false; }
void prenosinfa::odmenaZapnuta3() { odmenaVypnuta[3] = false; }
void prenosinfa::odmenaZapnuta4() { odmenaVypnuta[4] = false; }
void prenosinfa::odmenaZapnuta5() { odmenaVypnuta[5] = false; }
void prenosinfa::odmenaZapnuta6() { odmenaVypnuta[6] = false; }
void prenosinfa::odmenaZapnuta7() { odmenaVypnuta[7] = false; }
void prenosinfa::odmenaZapnuta8() { odmenaVypnuta[8] = false; }

void prenosinfa::destroyObj(GameObject* other) {
    if (!other) return;
    // With a room client the removal goes through the room; without one the object is destroyed
    // locally.
    if (RoomClient* room = roomClient())
        room->destroy(other);
    else
        engine().destroy(other);
}

// --- skateboard ---

void prenosinfa::Skate() {
    // The flag changes only on the copy where this is called; the remote call just shows the
    // board. Food reads the flag to dismount before the hunger wait.
    naSkatu = true;
    if (NetworkView* view = networkView()) view->rpc("SkateRPC", CallTarget::AllBuffered);
}

void prenosinfa::SkateZesednout() {
    naSkatu = false;
    if (NetworkView* view = networkView()) view->rpc("SkateRPCZesednout", CallTarget::AllBuffered);
}

// Runs on each copy the call reaches and passes it on as a local message, which a Skateboard
// component on the same object answers.
void prenosinfa::SkateRPC() { gameObject().sendMessage("nasednoutNaSkate2"); }

void prenosinfa::SkateRPCZesednout() { gameObject().sendMessage("sesednoutZeSkate2"); }

}  // namespace st
