#pragma once
// The main menu: the player's level, experience and best score; single or
// multiplayer; the eight spider species, which unlock with the level; the
// six towns; sound and quality; the options and consent windows; the
// maker's links; quit. Its operations are bound to the scene's buttons and
// sliders.
#include <string>
#include <vector>

#include "multiplayer/room/lobby_countdown.h"
#include "platform/engine/handle.h"
#include "platform/net/network_behaviour.h"
#include "settings/build_settings.h"

namespace st {

class GameObject;
class Label;
class Slider;

// The addresses behind the link buttons: the build's settings unless the
// scene (or a test) gives others. An empty one makes its button only log.
struct MenuLinks {
    std::string facebook = build::kFacebookAddress;
    std::string youtube = build::kYoutubeAddress;
    std::string google = build::kCommunityAddress;
    std::string publisher = build::kPublisherName;  // searched in Google Play
    std::string amazonSearch = build::kAmazonSearchAddress;
};

class menuskript : public NetworkBehaviour, public LobbyCountdown {
public:
    static constexpr int kSpeciesCount = 8;

    bool amazon = false;  // an Amazon store build: more games opens the Amazon search
    bool hra = true;      // no camera transition running
    Ref<GameObject> bestskore;
    Ref<Slider> SetQualityLevelSlider;
    Ref<Slider> SetSoundVolume;
    std::vector<Ref<GameObject>> dinosauri;  // display model per species
    std::vector<std::string> nazvy;          // species names
    std::vector<int> levelReq;               // player level each species needs
    Ref<GameObject> levelReqq;               // "LEVEL REQ" panel of a locked species
    Ref<Label> nazevDino;
    Ref<Label> levelLabel;
    Ref<Slider> slider;                     // experience bar
    std::vector<Ref<GameObject>> sekce;     // 0 title; 1-4 selection; 5 level buttons; 6 best-score part; 7 loading
    int indexDynosaura = 0;
    std::vector<Ref<GameObject>> MPObjekty;  // 0-3 hidden while the lobby is open, 4 shown
    bool odpocet = false;                    // lobby countdown running
    float cas = 0;                           // time of the last lobby-countdown tick
    float cas2 = 30;                         // lobby countdown, seconds left
    std::vector<Ref<GameObject>> OptionsWindows;  // 0 root; 1 page; 2, 3 consent windows; 6, 7 hidden while open
    MenuLinks links;

    void awake() override;
    void start() override;
    void update() override;

    void Play();
    void playMP();
    void back();
    void play2();
    void play3();
    void next();
    void prev();
    void nacistHru();
    void nacistHru2();
    void nacistHru3();
    void nacistHru4();
    void nacistHru5();
    void nacistHru6();
    void Options(std::string name);
    void SoundVolume();
    void QualityLevelSlider();
    void facebook();
    void youtube();
    void google();
    void moregames();
    void exit();

    // The multiplayer lobby: connecting and its countdown; closing it.
    void pripojit();
    void BackMP();
    float secondsLeft() const override { return cas2; }

private:
    void enterSelection(int single);
    void showSpecies();
    // Level button `mapIndex` (0..5): the level in single-player, else the lobby.
    void loadLevel(int mapIndex);
    void showLobbyObjects(bool lobbyOpen);
    void closeOptions();
    void closeConsentWindows();
    void playCameraClip(const std::string& clip);
    bool bestScoreExists() const;
};

}  // namespace st
