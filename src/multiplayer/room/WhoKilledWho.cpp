/*
 * Turns by-name messages and room events into notices and draws them as a list. Handlers
 * registered at awake pass their texts to one sender, which makes a remote call to all clients in
 * the room. The receiving side picks the colours, appends the notice and drops the oldest past the
 * limit. Ageing and drawing run only while the feed is shown: leaving a room switches it off,
 * joining or creating one switches it on.
 */
#include "multiplayer/room/WhoKilledWho.h"

#include <algorithm>

#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/imgui/gui_system.h"
#include "platform/net/network_view.h"
#include "platform/net/room_client.h"

namespace st {

namespace {
constexpr float kNoticeSeconds = 30;
constexpr std::size_t kMostNotices = 5;
constexpr Color kMiddleTint{1, 1, 1, 0.65f};
constexpr const char* kCall = "networkAddMessage";
}  // namespace

std::string WhoKilledWho::localName() const {
    RoomClient* room = roomClient();
    return room ? room->localPlayer().name() : std::string();
}

void WhoKilledWho::awake() {
    if (NetworkView* view = networkView()) view->addRpc(kCall, this, &WhoKilledWho::networkAddMessage);
    // The local player is taken as the killer, so this message has to be sent on the killer's
    // client; the argument is the victim's name. The team is empty without a room client or while
    // the property is not set.
    onMessage("AddKillNotification", [this](const MessageArgs& a) {
        RoomClient* room = roomClient();
        const std::string team =
            room ? propertyString(room->localPlayer().properties(), room::kTeamName).value_or("")
                 : std::string();
        sendNotice(localName(), messageArg<std::string>(a, 0), "killed", team);
    });
    onMessage("PlayerJoinedTeam", [this](const MessageArgs& a) {
        sendNotice(localName(), "", "joined " + messageArg<std::string>(a, 0), "");
    });
    onMessage("PlayerFellDown", [this](const MessageArgs& a) {
        sendNotice(messageArg<std::string>(a, 0), "", "fell down", "");
    });
    onMessage("PlayerLeftRoom",
              [this](const MessageArgs& a) { sendNotice(messageArg<std::string>(a, 0), "", "left", ""); });
}

void WhoKilledWho::start() {
    rmm = gameObject().getComponent<RoomMultiplayerMenu>();
    if (RoomClient* room = roomClient(); room && room->inRoom()) sendNotice(localName(), "", "connected", "");
}

void WhoKilledWho::sendNotice(const std::string& killer, const std::string& killed,
                              const std::string& middleText, const std::string& teamName) {
    NetworkView* view = networkView();
    RoomClient* room = roomClient();
    // Outside a room a notice is dropped, not queued for later.
    if (!view || !room || !room->inRoom()) return;
    view->rpc(kCall, CallTarget::All, killer, killed, middleText, teamName);
}

void WhoKilledWho::networkAddMessage(std::string killer, std::string killed, std::string middleText,
                                     std::string teamName) {
    WhoKillWho notice{std::move(killer), std::move(killed), std::move(middleText),
                      Color::white(),    Color::white(),    kNoticeSeconds};
    RoomMultiplayerMenu* manager = rmm.get();
    // The remote call is registered in awake but rmm is filled in start, so a call arriving in
    // between looks the manager up itself.
    if (!manager) manager = gameObject().getComponent<RoomMultiplayerMenu>();
    if (manager && manager->gameMode == room::kTwoTeams) {
        if (!teamName.empty()) {
            // teamName is the killer's team, and the victim gets the other team's colour. With the
            // manager's default colours a kill by team_1 shows a cyan killer and a yellow victim.
            // Any name other than team_1's counts as team_2; with no team name both stay white.
            const bool first = teamName == manager->team_1.teamName;
            notice.killerColor = first ? manager->team_1_Color : manager->team_2_Color;
            notice.killedColor = first ? manager->team_2_Color : manager->team_1_Color;
        }
    } else {
        const Color free = manager ? manager->team_1_Color : Color::cyan();
        notice.killerColor = notice.killedColor = free;
    }
    whoKillWho.push_back(std::move(notice));
    // One call adds one notice, so removing one is enough: a sixth pushes out the first.
    if (whoKillWho.size() > kMostNotices) whoKillWho.erase(whoKillWho.begin());
}

void WhoKilledWho::update() {
    if (!shown_) return;
    const float dt = engine().time().deltaTime;
    for (WhoKillWho& n : whoKillWho) n.timer -= dt;
    std::erase_if(whoKillWho, [](const WhoKillWho& n) { return n.timer <= 0; });
}

void WhoKilledWho::onGUI() {
    if (!shown_) return;
    Gui* gui = findGui(engine());
    if (!gui) return;
    gui->setSkin(guiSkin);
    const float w = gui->screenWidth();
    // At a screen width of 1400 the area starts at 1000 and is 400 wide.
    gui->beginArea(Rect{w - w / 3.5f, 85, w / 3.5f, 400});
    for (const WhoKillWho& n : whoKillWho) {
        gui->setColor(kMiddleTint);
        gui->beginHorizontal(gui->style("box"));
        gui->flexibleSpace();
        gui->setColor(n.killerColor);
        gui->label(n.killer);
        gui->space(5);
        gui->setColor(kMiddleTint);
        gui->label(n.middleText);
        gui->space(5);
        gui->setColor(n.killedColor);
        gui->label(n.killed);
        gui->space(10);
        gui->endHorizontal();
    }
    gui->endArea();
}

void WhoKilledWho::onPlayerDisconnected(const RoomPlayer& player) {
    RoomClient* room = roomClient();
    // The notice goes to all clients, so just the master sends it; if every remaining client did,
    // it would show once for each of them.
    if (room && room->isMasterClient())
        gameObject().sendMessage("PlayerLeftRoom", {player.name()}, Receiver::Optional);
}

void WhoKilledWho::onLeftRoom() {
    whoKillWho.clear();
    shown_ = false;
}

void WhoKilledWho::onJoinedRoom() {
    shown_ = true;
}
void WhoKilledWho::onCreatedRoom() {
    shown_ = true;
}

}  // namespace st
