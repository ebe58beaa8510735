/*
 * Runs the menu by switching entries of object lists on and off by index, and passes choices on
 * through the preference store. Play or playMP stores the mode and starts a camera clip; a delayed
 * call then reveals the selection, where next and prev pick a species and a level button loads a
 * scene or opens the lobby, depending on the stored mode. awake must come before any species
 * change, because showSpecies indexes the tables it fills. The lobby's state is shared with the
 * WorkerMenu on the same object, and update closes the lobby when its countdown runs out.
 */
#include "frontend/menuskript.h"

#include <any>

#include "core/first_run.h"
#include "core/keys/preference_keys.h"
#include "multiplayer/room/WorkerMenu.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/media/audio_system.h"
#include "platform/media/camera.h"
#include "platform/media/legacy_animation.h"
#include "platform/net/room_client.h"
#include "platform/store/address_opener.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_format.h"

namespace st {

namespace {

// Sections.
constexpr int kTitle = 0;
constexpr int kFirstSelectionPart = 1;
constexpr int kLevelButtons = 5;
constexpr int kBestScorePart = 6;
constexpr int kLoadingOverlay = 7;

// Options windows.
constexpr int kOptionsRoot = 0;
constexpr int kOptionsPage = 1;
constexpr int kLuminatiWindow = 2;
constexpr int kAdsWindow = 3;
constexpr int kHiddenWhileOpenA = 6;
constexpr int kHiddenWhileOpenB = 7;

constexpr float kTransitionSeconds = 2;

// The lobby's objects: 0-3 make way for 4 while the lobby is open.
constexpr int kLobbyPanel = 4;
constexpr float kLobbySeconds = 30;

constexpr const char* kLevelScenes[] = {"Hra", "Hra 2", "Hra 3", "Hra 4", "Hra 5", "Hra 6"};

// Quality slider steps and the engine quality level each one selects.
constexpr struct {
    float value;
    int level;
} kQualitySteps[] = {{0.0f, 1}, {0.25f, 2}, {0.5f, 3}, {0.75f, 4}, {1.0f, 5}};

// Entries the scene left out are skipped.
void setShown(const std::vector<Ref<GameObject>>& objects, int index, bool on) {
    // Only the upper bound is tested, so callers must pass an index of 0 or more.
    if (index < static_cast<int>(objects.size()) && objects[index]) objects[index]->setActive(on);
}

}  // namespace

bool menuskript::bestScoreExists() const { return readPref(engine().prefs(), keys::kSkore) > 0; }

void menuskript::awake() {
    // Both tables are in species order and need kSpeciesCount entries, since indexDynosaura runs
    // from 0 to 7 over them. The first two species need level 0, the last one level 7.
    nazvy = {"ARANEUS",      "XENESTHIS",   "BRACHYPELMA",   "TARANTULA",
             "SKULL SPIDER", "ROBO SPIDER", "POISON SPIDER", "BLACK WIDOW"};
    levelReq = {0, 0, 2, 3, 4, 5, 6, 7};
}

void menuskript::start() {
    PreferenceStore& prefs = engine().prefs();
    engine().setTimeScale(1);
    if (Screen* screen = engine().findSystem<Screen>()) screen->setNeverSleep(true);
    initialiseFirstRun(prefs);

    const int skore = readPref(prefs, keys::kSkore);
    if (skore > 0 && bestskore)
        if (Label* label = bestskore->getComponentInChildren<Label>(true))
            label->setText("BEST SCORE: " + formatGrouped(skore, engine().settings().numberLocale));

    if (slider) slider->setValue(readPref(prefs, keys::kXp));
    if (levelLabel) levelLabel->setText("LEVEL: " + std::to_string(readPref(prefs, keys::kLevel)));
    if (SetQualityLevelSlider) SetQualityLevelSlider->setValue(readPref(prefs, keys::kSetQualityLevel));
    if (SetSoundVolume) SetSoundVolume->setValue(readPref(prefs, keys::kSetSoundVolume));
    // The sliders hold the stored values by now, so these two handlers apply them to the engine.
    // Called before the setValue lines, they would write the scene's slider positions over the
    // player's stored settings.
    SoundVolume();
    QualityLevelSlider();
}

// --- settings ---

void menuskript::SoundVolume() {
    if (!SetSoundVolume) return;
    const float volume = SetSoundVolume->value();
    writePref(engine().prefs(), keys::kSetSoundVolume, volume);
    if (AudioSystem* audio = findAudio(engine())) audio->setListenerVolume(volume);
}

void menuskript::QualityLevelSlider() {
    if (!SetQualityLevelSlider) return;
    // The comparison is exact, so the slider has to rest on one of the five steps to change the
    // level: 0.5 selects level 3, while 0.6 is stored but leaves the level as it was.
    const float value = SetQualityLevelSlider->value();
    for (const auto& step : kQualitySteps)
        if (value == step.value) engine().settings().qualityLevel = step.level;
    writePref(engine().prefs(), keys::kSetQualityLevel, value);
}

// --- title and selection ---

void menuskript::Play() { enterSelection(1); }

void menuskript::playMP() { enterSelection(0); }

// The mode is stored ahead of the `hra` test, so a press during a running transition still sets it
// but starts no second transition.
void menuskript::enterSelection(int single) {
    writePref(engine().prefs(), keys::kSingle, single);
    setShown(sekce, kBestScorePart, false);
    if (!hra) return;
    hra = false;
    // `hra` stays false until play2 runs 2 s later, which keeps both this method and back() from
    // starting another clip in between.
    invoke("play2", kTransitionSeconds, &menuskript::play2);
    playCameraClip("MenuKamera");
    setShown(sekce, kTitle, false);
    writePref(engine().prefs(), keys::kSelectedDino, 0);
}

// Second half of enterSelection: it releases `hra` and shows sections 1 to 5. Section 6 needs a
// stored score above 0, so a new player sees no best score.
void menuskript::play2() {
    hra = true;
    for (int i = kFirstSelectionPart; i <= kLevelButtons; ++i) setShown(sekce, i, true);
    if (bestScoreExists()) setShown(sekce, kBestScorePart, true);
}

// Mirror of enterSelection: the selection disappears at once, and play3 brings the title back
// after the clip's 2 s.
void menuskript::back() {
    if (!hra) return;
    hra = false;
    invoke("play3", kTransitionSeconds, &menuskript::play3);
    playCameraClip("MenuKamera2");
    for (int i = kFirstSelectionPart; i <= kBestScorePart; ++i) setShown(sekce, i, false);
}

void menuskript::play3() {
    hra = true;
    setShown(sekce, kTitle, true);
}

void menuskript::playCameraClip(const std::string& clip) {
    Camera* camera = Camera::main(engine());
    if (!camera) return;
    if (auto* animation = camera->gameObject().getComponent<LegacyAnimation>()) animation->play(clip);
}

// --- species ---

void menuskript::next() {
    // Wraps at the end: from 7, 7 + 1 is greater than 7, so the index returns to 0. prev does the
    // reverse, from 0 to 7.
    indexDynosaura = indexDynosaura + 1 > kSpeciesCount - 1 ? 0 : indexDynosaura + 1;
    showSpecies();
}

void menuskript::prev() {
    indexDynosaura = indexDynosaura - 1 < 0 ? kSpeciesCount - 1 : indexDynosaura - 1;
    showSpecies();
}

// Every model is hidden first, so whichever was shown before, just one is left on at the end.
void menuskript::showSpecies() {
    for (auto& model : dinosauri)
        if (model) model->setActive(false);
    PreferenceStore& prefs = engine().prefs();
    const int req = levelReq[indexDynosaura];
    // A level equal to the requirement is enough. For species 4, which needs 4, a player at level
    // 3 gets the "LEVEL REQ: 4" panel and loses the level buttons; at level 4 the buttons return.
    if (readPref(prefs, keys::kLevel) < req) {
        if (levelReqq) {
            levelReqq->setActive(true);
            if (Label* label = levelReqq->getComponentInChildren<Label>(true))
                label->setText("LEVEL REQ: " + std::to_string(req));
        }
        setShown(sekce, kLevelButtons, false);
        setShown(sekce, kBestScorePart, false);
    } else {
        if (levelReqq) levelReqq->setActive(false);
        setShown(sekce, kLevelButtons, true);
        if (bestScoreExists()) setShown(sekce, kBestScorePart, true);
    }
    setShown(dinosauri, indexDynosaura, true);
    if (nazevDino) nazevDino->setText(toUpper(nazvy[indexDynosaura]));
    // A locked species is stored as well; it is the hidden level buttons that keep the player from
    // starting a level with it.
    writePref(prefs, keys::kSelectedDino, indexDynosaura);
}

// --- levels ---

void menuskript::nacistHru() { loadLevel(0); }
void menuskript::nacistHru2() { loadLevel(1); }
void menuskript::nacistHru3() { loadLevel(2); }
void menuskript::nacistHru4() { loadLevel(3); }
void menuskript::nacistHru5() { loadLevel(4); }
void menuskript::nacistHru6() { loadLevel(5); }

// Reads the mode that enterSelection stored. mapIndex is not checked and must fit kLevelScenes: 2
// loads "Hra 3".
void menuskript::loadLevel(int mapIndex) {
    if (readPref(engine().prefs(), keys::kSingle) == 1) {
        engine().loadSceneAsync(kLevelScenes[mapIndex]);
        setShown(sekce, kLoadingOverlay, true);
        return;
    }
    // Multiplayer: the lobby opens, with this level as the map of a room the player creates.
    pripojit();
    if (auto* lobby = gameObject().getComponent<WorkerMenu>()) {
        lobby->show = true;
        lobby->chooseMap(mapIndex);
    }
    showLobbyObjects(true);
}

// One flag drives both groups, so the panel is on exactly when objects 0 to 3 are off.
void menuskript::showLobbyObjects(bool lobbyOpen) {
    for (int i = 0; i < kLobbyPanel; ++i) setShown(MPObjekty, i, !lobbyOpen);
    setShown(MPObjekty, kLobbyPanel, lobbyOpen);
}

// --- the multiplayer lobby ---

void menuskript::pripojit() {
    // Each opening restarts the countdown at 30. It is set before the room client is looked up, so
    // a lobby without a client still closes by itself.
    odpocet = true;
    cas2 = kLobbySeconds;
    auto* lobby = gameObject().getComponent<WorkerMenu>();
    if (lobby) lobby->play2 = true;
    RoomClient* room = roomClient();
    if (!room) return;
    room->setAutomaticallySyncScene(true);
    room->setMessageQueueRunning(true);
    RoomSession& s = room->session();
    // Connects only from the initial state, so opening the lobby again while a connection exists
    // or is being made does not start another.
    if (s.clientState() == ClientState::PeerCreated) s.connect(WorkerMenu::kGameVersion);
    // A name is made up only when there is none, so a name already set survives reopening the
    // lobby.
    if (s.playerName().empty()) {
        std::string name = "SPIDER ";
        name += std::to_string(engine().random().range(1, 9999));
        s.setPlayerName(name);
    }
    if (lobby) lobby->allRooms = s.roomList();
}

void menuskript::update() {
    const float now = static_cast<float>(engine().time().time);
    // Lets through at most one tick a second, whatever the frame rate; 30 ticks bring cas2 from 30
    // to 0.
    if (now - cas > 1 && odpocet) {
        cas = now;
        cas2 -= 1;
        if (cas2 <= 0) {
            BackMP();
            // Stops the ticking; otherwise BackMP would run again every second with cas2 below 0.
            odpocet = false;
        }
    }
}

void menuskript::BackMP() {
    // The room is left while the connection still stands. Without a connection this part is
    // skipped, but the lobby flags and objects below are still reset.
    if (RoomClient* room = roomClient(); room && room->connected()) {
        room->session().leaveRoom();
        room->disconnect();
    }
    if (auto* lobby = gameObject().getComponent<WorkerMenu>()) {
        lobby->play2 = false;
        lobby->show = false;
    }
    showLobbyObjects(false);
}

// --- options ---

void menuskript::Options(std::string name) {
    // The name comes from the pressed button, and an unknown one does nothing. A consent window
    // takes the place of the page while the root stays on.
    if (name == "EnableOptions") {
        setShown(OptionsWindows, kOptionsRoot, true);
        setShown(OptionsWindows, kOptionsPage, true);
        setShown(OptionsWindows, kHiddenWhileOpenA, false);
        setShown(OptionsWindows, kHiddenWhileOpenB, false);
    } else if (name == "Back") {
        closeOptions();
    } else if (name == "Luminati") {
        setShown(OptionsWindows, kLuminatiWindow, true);
        setShown(OptionsWindows, kOptionsPage, false);
    } else if (name == "Reklamy") {
        setShown(OptionsWindows, kAdsWindow, true);
        setShown(OptionsWindows, kOptionsPage, false);
    } else if (name == "No") {
        closeConsentWindows();
    } else if (name == "LuminatiWindow_Yes") {
        // The argument must hold a bool, because ConsentReceiver reads it as one. True here stores
        // Luminati as 1 and ads as 0; the advertising window sends false for the opposite.
        gameObject().sendMessage("start", {std::any(true)}, Receiver::Required);
        closeConsentWindows();
    } else if (name == "EnableAdsWindow_Yes") {
        gameObject().sendMessage("start", {std::any(false)}, Receiver::Required);
        closeConsentWindows();
    }
}

// The page keeps its own state: after a consent window it is still off, and "EnableOptions" turns
// it on again.
void menuskript::closeOptions() {
    setShown(OptionsWindows, kOptionsRoot, false);
    setShown(OptionsWindows, kHiddenWhileOpenA, true);
    setShown(OptionsWindows, kHiddenWhileOpenB, true);
}

// Hides both windows, so callers need not know which one was open.
void menuskript::closeConsentWindows() {
    setShown(OptionsWindows, kAdsWindow, false);
    setShown(OptionsWindows, kLuminatiWindow, false);
    closeOptions();
}

// --- links ---

void menuskript::facebook() { openAddress(engine(), links.facebook, "facebook"); }

void menuskript::youtube() { openAddress(engine(), links.youtube, "youtube"); }

void menuskript::google() { openAddress(engine(), links.google, "google"); }

void menuskript::moregames() {
    if (amazon) {
        openAddress(engine(), links.amazonSearch, "more games");
        return;
    }
    // With no publisher the address stays empty, so the button only logs instead of opening a
    // search for nothing.
    const std::string search = links.publisher.empty() ? "" : "market://search?q=pub:" + links.publisher;
    openAddress(engine(), search, "more games");
}

void menuskript::exit() { engine().quit(); }

}  // namespace st
