#pragma once
// The kill feed beside the room manager: room events (a player connected,
// joined a team, killed another, fell down, left) become short notices that
// every client shows for 30 s at the right of the screen, five at most.
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/imgui/gui_style.h"
#include "platform/media/color.h"
#include "platform/net/network_behaviour.h"

namespace st {

class RoomMultiplayerMenu;

// One notice, copied by value.
struct WhoKillWho {
    std::string killer;
    std::string killed;  // empty for notices that are not kills
    std::string middleText;
    Color killerColor = Color::white();
    Color killedColor = Color::white();
    float timer = 30;  // seconds left
};

class WhoKilledWho : public NetworkBehaviour {
public:
    GuiSkinPtr guiSkin;
    std::vector<WhoKillWho> whoKillWho;  // oldest first
    Ref<RoomMultiplayerMenu> rmm;

    void awake() override;
    void start() override;
    void update() override;
    void onGUI() override;

    // The remote call that brings a notice to every client.
    void networkAddMessage(std::string killer, std::string killed, std::string middleText,
                           std::string teamName);

    // Whether the feed runs: off once the local client has left the room.
    bool shown() const { return shown_; }

    void onPlayerDisconnected(const RoomPlayer& player) override;
    void onLeftRoom() override;
    void onJoinedRoom() override;
    void onCreatedRoom() override;

private:
    void sendNotice(const std::string& killer, const std::string& killed, const std::string& middleText,
                    const std::string& teamName);
    std::string localName() const;
    bool shown_ = true;
};

}  // namespace st
