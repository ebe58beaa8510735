#pragma once
// The root of a player's networked object. It readies each copy for its role
// (the owner's, or a remote copy on another client), streams the owner's
// pose, name, look target and team, glides remote copies toward what they
// receive, tells team mates apart in two-team play (no damage, name tag
// shown) and carries the third-person weapon display.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/net/net_stream.h"
#include "platform/net/network_behaviour.h"

namespace st {

class DrawPlayerName;
class GameObject;
class LegacyAnimation;
class PlayerDamage;
class RoomMultiplayerMenu;

class PlayerNetworkController : public NetworkBehaviour, public StreamObserver {
public:
    static constexpr float kSmoothing = 8;

    Ref<GameObject> lookTarget;
    Ref<RoomMultiplayerMenu> rmm;
    Ref<GameObject> currentActiveWeapon;
    Ref<GameObject> thirdPersonWeapons;  // its children are the weapon models, named after their weapons
    Ref<LegacyAnimation> ruce;
    std::optional<std::string> currentWeaponName;  // unset differs from the empty name
    std::optional<std::string> prevWeap = std::string();
    Ref<DrawPlayerName> drawPlayerName;
    Ref<PlayerDamage> playerDamage;
    std::vector<Ref<GameObject>> remoteObjectsToDeactivate;
    std::vector<Ref<Component>> remoteScriptsToDeactivate;
    std::vector<Ref<GameObject>> localObjectsToDeactivate;
    std::vector<Ref<Component>> localScriptsToDeactivate;
    bool strileni = false;
    bool playerIsOurs = false;
    Vec3 correctPlayerPos{0, -100, 0};  // a remote copy starts from the pose it was made with
    Quat correctPlayerRot{};
    std::string PlayerName;
    Vec3 lookTargetPos{};
    Quat lookTargetRot{};
    std::string playerTeam;

    void awake() override;
    void update() override;
    void onStreamStep(NetStream& stream) override;

    void ReDeactivatePlayerObjects();

    void syncMachineGun(float errorAngle);
    void syncShotGun(std::int32_t fractions);
    void syncGrenadeLauncher(float initialSpeed);
    void syncKnife();
    void SyncWeaponsRPC(std::string functionName, float Value);

    static bool isMeleeWeapon(const std::string& name);

private:
    void deactivateLocalParts();
    void testTeamMate();
    void showWeapon();
};

}  // namespace st
