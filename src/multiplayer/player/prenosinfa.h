#pragma once
// The extras of a player's spider in a room: its looks and pose streamed to
// the other players, points moved into the owner's "Kills", a hunger bar that
// sends a starving spider to the food bowl for ten seconds, playground
// rewards with their lockouts, and the skateboard.
//
// It answers the remote call "doSkore" like the score total does, so the two
// must sit on objects with different network views.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/imgui/font.h"
#include "platform/media/audio_clip.h"
#include "platform/net/net_stream.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/rpc_binding.h"

namespace st {

class AudioSource;
class GameObject;
class Label;
class ProgressBar;
class VirtualJoystick;

class prenosinfa : public NetworkBehaviour, public StreamObserver {
public:
    static constexpr float kMostFood = 300;

    std::int32_t skinn = 0;
    std::int32_t hat = 0;
    std::int32_t skinnn = 0;  // received from the owner
    std::int32_t hatt = 0;
    Ref<GameObject> player;      // the moving part: streamed, smoothed, sent to the bowl
    Ref<GameObject> spawnjidlo;  // the food bowl's place, the object tagged "Respawn"
    Ref<GameObject> joystick;    // its canvas goes off while the spider eats
    Ref<GameObject> skateIcon;
    Ref<VirtualJoystick> joystick2;
    Ref<GameObject> GUIzrani;  // the eating panel
    Ref<GameObject> miska;     // the bowl shown while eating
    std::vector<Ref<Label>> casLabel;  // 0: countdown; 1: hunger message; 2: the word for food
    FontPtr ruskyFont;
    Vec3 position{};  // where it was made, until the owner's first update
    std::optional<Quat> rotation;
    float smoothing = 10;
    double cas = 0;  // game time of the last hunger tick
    float jidlo = 120;
    bool konec = false;  // starving or eating: transfers subtract
    std::string Wait = "Wait";
    std::vector<bool> odmenaVypnuta = std::vector<bool>(9, false);  // reward lockouts 1..8
    bool naSkatu = false;
    AudioClipPtr zraniZvuk;
    AudioClipPtr ChramstZvuk;
    Ref<AudioSource> audio;
    Ref<ProgressBar> foodSlider;
    int jazyk = 0;

    void awake() override;
    void start() override;
    void update() override;
    void onStreamStep(NetStream& stream) override;
    void onCollisionEnter(const Collision& collision) override;
    void onTriggerEnter(Collider& other) override;

    void prenos(std::int32_t skore);
    void doSkore(std::int32_t skore, RoomPlayer player, const RpcInfo& info);
    void Food();
    void zrani();
    void odmena();
    void odmenaZapnuta1();
    void odmenaZapnuta2();
    void odmenaZapnuta3();
    void odmenaZapnuta4();
    void odmenaZapnuta5();
    void odmenaZapnuta6();
    void odmenaZapnuta7();
    void odmenaZapnuta8();
    void Skate();
    void SkateZesednout();
    void SkateRPC();
    void SkateRPCZesednout();
    void destroyObj(GameObject* other);

private:
    Routine UpdateData();
    Routine Cekani();
    void applyLanguage();
    void setFood(float value);
    void sendToBowl();
    void rewardOnce(int entry, void (prenosinfa::*release)(), const std::string& releaseName);
    void setJoystickCanvas(bool on);

    // What the stick could do before the wait froze it.
    float forwardSpeedBeforeWait_ = 0;
    float turningSpeedBeforeWait_ = 0;
    bool heardFromOwner_ = false;
};

}  // namespace st
