/*
 * Builds the main menu: a small town behind a turntable of spiders, a camera with two recorded
 * moves, and the whole interface over it. One `menuskript` component drives it all; the builders
 * here create objects, bind buttons to its methods and hand it lists of what to show and hide.
 * Those lists are told apart by position alone, so the slot numbers matter: `sekce` holds the
 * view's sections, `MPObjekty` what the lobby swaps, `OptionsWindows` the options. The turntable
 * must exist before the interface, and the interface before the lobby steps.
 */
#include "content/menu_scene.h"

#include <string>

#include "content/device_utilities.h"
#include "content/interface_builders.h"
#include "content/lobby_scene.h"
#include "content/lobby_window.h"
#include "content/promotion_panels.h"
#include "content/species_display_model.h"
#include "content/town_names.h"
#include "content/turntable.h"
#include "frontend/ConsentReceiver.h"
#include "frontend/menuskript.h"
#include "monetization/UnityAdsPlay.h"
#include "platform/engine/engine.h"
#include "platform/media/camera.h"
#include "platform/media/legacy_animation.h"
#include "platform/media/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_rect.h"
#include "settings/build_settings.h"

namespace st {

namespace {

constexpr const char* kMenuObject = "Menu";
constexpr const char* kTurntable = "Turntable";
constexpr float kCameraMoveSeconds = 2;

struct CameraView {
    Vec3 position;
    Vec3 lookAt;
    // The rotation is worked out from the two points, so moving a view keeps it aimed. The title
    // view looks along {0, 1.5, 0} - {0, 2.5, -7} = {0, -1, 7}: forward and slightly down.
    Quat rotation() const { return Quat::lookRotation(lookAt - position); }
};
// The title view sees the spider in the middle of the town; the selection
// view comes close, with the spider left of the level buttons.
constexpr CameraView kTitleView{{0, 2.5f, -7}, {0, 1.5f, 0}};
// Position and target share x = 2.1, so the camera looks straight ahead, and the turntable at x =
// 0 falls left of the middle.
constexpr CameraView kSelectionView{{2.1f, 2.1f, -5.3f}, {2.1f, 0.9f, 0}};

// ---------- the world ----------

GameObject& shape(Scene& s, const std::string& name, PrimitiveShape kind, Color colour, Vec3 at, Vec3 size,
                  Quat rotation = {}, GameObject* parent = nullptr) {
    GameObject& o = s.createObject(name, parent);
    o.transform().setPosition(at);
    o.transform().setRotation(rotation);
    o.transform().setLocalScale(size);
    addPrimitive(o, kind, colour);
    return o;
}

// `at` is the middle of the house at ground level; the walls are lifted by half their height so
// that they stand on it.
void house(Scene& s, int i, Vec3 at, Vec3 size, Color walls, Color roof) {
    const std::string name = "House" + std::to_string(i);
    shape(s, name, PrimitiveShape::Box, walls, at + Vec3{0, size.y / 2, 0}, size);
    // A cube on its edge, half sunk into the walls, reads as a gable roof.
    const float side = size.x * 0.7072f;
    // 0.7072 is about 1 / √2, which makes the turned square's diagonal equal the width of the
    // house. For a width of 5 the side is 3.536 and the diagonal 5, so the ridge rises 2.5 above
    // walls of any height. The extra 5% of depth lets the roof overhang front and back: 4.2 over
    // walls 4 deep.
    shape(s, name + "Roof", PrimitiveShape::Box, roof, at + Vec3{0, size.y, 0}, {side, side, size.z * 1.05f},
          Quat::euler(0, 0, 45));
    // The windows go on the side facing the camera, which is at negative z. Each is 0.05 deep and
    // centred 0.02 in front of the wall, so it reaches 0.045 out and 0.005 in; flush faces would
    // flicker.
    for (float x : {-0.25f, 0.25f})
        shape(s, name + "Window", PrimitiveShape::Box, Color{1, 0.85f, 0.45f, 1},
              at + Vec3{x * size.x, size.y * 0.55f, -size.z / 2 - 0.02f}, {size.x * 0.18f, size.y * 0.2f, 0.05f});
}

// Like a house, a tree is placed by its point on the ground; trunk and crown are offsets above it.
void tree(Scene& s, int i, Vec3 at) {
    const std::string name = "Tree" + std::to_string(i);
    shape(s, name + "Trunk", PrimitiveShape::Cylinder, Color{0.42f, 0.28f, 0.15f, 1}, at + Vec3{0, 0.8f, 0},
          {0.35f, 0.8f, 0.35f});
    shape(s, name, PrimitiveShape::Sphere, Color{0.2f, 0.5f, 0.22f, 1}, at + Vec3{0, 2.1f, 0}, {1.8f, 1.8f, 1.8f});
}

void buildMenuWorld(Scene& s) {
    shape(s, "Ground", PrimitiveShape::Plane, Color{0.3f, 0.5f, 0.24f, 1}, {0, 0, 0}, {14, 1, 14});
    // 0.02 thick and centred at 0.01, the street has its top just above the ground, so the two
    // surfaces never share a plane. It covers z from 5 to 9.
    shape(s, "Street", PrimitiveShape::Box, Color{0.32f, 0.32f, 0.34f, 1}, {0, 0.01f, 7}, {70, 0.02f, 4});
    struct Lot {
        Vec3 at, size;
        Color walls, roof;
    };
    // Each lot lies beyond the street: the nearest front wall is the first one's, at 12 - 4 / 2 =
    // 10. A new lot needs y = 0 to stand on the ground.
    const Lot lots[] = {
        {{-13, 0, 12}, {5, 4, 4}, {0.85f, 0.72f, 0.55f, 1}, {0.62f, 0.2f, 0.16f, 1}},
        {{-6.5f, 0, 13}, {4, 6, 4}, {0.7f, 0.76f, 0.82f, 1}, {0.3f, 0.32f, 0.4f, 1}},
        {{0, 0, 14}, {6, 5, 5}, {0.9f, 0.86f, 0.7f, 1}, {0.55f, 0.3f, 0.18f, 1}},
        {{6.5f, 0, 12.5f}, {4, 3.5f, 4}, {0.78f, 0.55f, 0.45f, 1}, {0.35f, 0.22f, 0.18f, 1}},
        {{12.5f, 0, 13.5f}, {5, 7, 5}, {0.62f, 0.66f, 0.6f, 1}, {0.25f, 0.28f, 0.3f, 1}},
        {{-19, 0, 16}, {5, 5, 4}, {0.75f, 0.7f, 0.8f, 1}, {0.45f, 0.2f, 0.3f, 1}},
        {{19, 0, 16}, {5, 4.5f, 4}, {0.88f, 0.8f, 0.62f, 1}, {0.6f, 0.25f, 0.15f, 1}},
    };
    int i = 0;
    for (const Lot& l : lots) house(s, i++, l.at, l.size, l.walls, l.roof);
    const Vec3 trees[] = {{-9.5f, 0, 9.5f}, {3.5f, 0, 10}, {9.5f, 0, 9.5f}, {-16, 0, 10}, {16, 0, 10}, {-4, 0, 18}};
    // Trees count from 0 again; house and tree names differ by their prefix, so the numbers may
    // repeat.
    i = 0;
    for (Vec3 at : trees) tree(s, i++, at);

    // The turntable's base; the species stand on the part that turns.
    shape(s, "TurntableBase", PrimitiveShape::Cylinder, Color{0.3f, 0.26f, 0.24f, 1}, {0, 0.15f, 0},
          {4.6f, 0.15f, 4.6f});
    // Wider than the base but less tall, so it shows as a band around the side and leaves the
    // base's top uncovered.
    shape(s, "TurntableRim", PrimitiveShape::Cylinder, Color{0.93f, 0.6f, 0.2f, 1}, {0, 0.16f, 0},
          {4.8f, 0.1f, 4.8f});
}

void buildMenuCamera(Scene& s) {
    GameObject& o = s.createObject("Main Camera");
    o.setTag(kMainCameraTag);
    // The camera starts exactly where the first clip begins, so the move to the selection view has
    // no jump.
    o.transform().setPosition(kTitleView.position);
    o.transform().setRotation(kTitleView.rotation());
    Camera& camera = o.addComponent<Camera>();
    camera.backgroundColor = Color{0.98f, 0.66f, 0.45f, 1};
    camera.farClipPlane = 200;
    // Records a move as evenly timed poses. Nine keys make eight steps of 0.25 s. For k = 2, t is
    // 0.25, the time is 0.5 s and eased is 0.0625 × 2.5 = 0.156, so the camera has gone only 16%
    // of the way; at k = 4 it is halfway. The first and last keys are exactly `from` and `to`.
    auto move = [](const char* name, const CameraView& from, const CameraView& to) {
        AnimationClip clip;
        clip.name = name;
        clip.length = kCameraMoveSeconds;
        const int keys = 9;
        for (int k = 0; k < keys; ++k) {
            const float t = static_cast<float>(k) / (keys - 1);
            const float eased = t * t * (3 - 2 * t);  // gentle start and stop
            PoseKey key;
            key.time = t * kCameraMoveSeconds;
            key.localPosition = lerp(from.position, to.position, eased);
            // Eased by the same amount as the position, so the aim and the travel speed up and
            // slow down together.
            key.localRotation = slerp(from.rotation(), to.rotation(), eased);
            clip.keys.push_back(key);
        }
        return clip;
    };
    auto& animation = o.addComponent<LegacyAnimation>();
    // The second clip is the way back: each one ends in the pose where the other starts, so they
    // can follow one another without a cut. Neither is started here.
    animation.addClip(move("MenuKamera", kTitleView, kSelectionView));
    animation.addClip(move("MenuKamera2", kSelectionView, kTitleView));
}

void buildSpeciesTurntable(Scene& s) {
    GameObject& stand = s.createObject(kTurntable);
    // Set just above the turntable's base, which is a separate object and does not turn with the
    // stand.
    stand.transform().setPosition({0, 0.32f, 0});
    stand.transform().setRotation(Quat::euler(0, 200, 0));
    // At 25 degrees a second a full turn takes 14.4 seconds.
    stand.addComponent<Turntable>().degreesPerSecond = 25;
    // Models are added in species order, and the interface step later reads the stand's children
    // in that order, so a child's place is its species number.
    for (int i = 0; i < menuskript::kSpeciesCount; ++i) makeSpeciesDisplayModel(s, i, stand);
    // The first species is shown until the player browses.
    stand.transform().child(0)->gameObject().setActive(true);
}

// ---------- the interface ----------

// Text over the 3D view: a shadow keeps it readable on any sky.
Label& shadowedLabel(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                     Vec2 size, float fontSize, Color colour) {
    Label& l = textLabel(parent, name, text, anchor, pos, size, fontSize, true, colour);
    l.shadowColor = Color{0, 0, 0, 0.55f};
    return l;
}

// A section or group that fills a share of the screen (x from `left` to `right`).
GameObject& region(GameObject& parent, const std::string& name, float left, float right) {
    // The group spans the full height, and its children are anchored within it and not the screen.
    // A child at anchor x 0.5 of a region from 0 to 0.62 is centred at 0.31 of the screen.
    GameObject& o = groupObject(parent, name);
    uiRect(o).anchorMin = {left, 0};
    uiRect(o).anchorMax = {right, 1};
    return o;
}

// Passed between the interface builders; it owns nothing. `playerCard` is null until
// `buildPlayerCard` has run, and `buildSelectionSections` dereferences it, so that order is fixed.
struct MenuInterface {
    GameObject* canvas = nullptr;
    menuskript* menu = nullptr;
    GameObject* playerCard = nullptr;
};

// Level, experience and best score, in both views.
void buildPlayerCard(MenuInterface& ui) {
    menuskript& m = *ui.menu;
    GameObject& card = framedPanel(*ui.canvas, "PlayerCard", {0, 0}, {12, 12}, {236, 96});
    Label& level = textLabel(card, "Level", "LEVEL: 1", {0, 0}, {14, 8}, {208, 28}, 22, true, look::kTitle);
    level.alignment = TextAnchor::MiddleLeft;
    m.levelLabel = level;
    m.slider = fractionBar(card, "Experience", {0, 0}, {14, 34}, {208, 26}, look::kGood);
    GameObject& best = placedObject(card, "BestScore", {0, 0}, {14, 62}, {208, 26});
    Label& bestText = textLabel(best, "Text", "NO BEST SCORE YET", {0, 0}, {}, {208, 26}, 17, true);
    bestText.alignment = TextAnchor::MiddleLeft;
    // The menu gets the row's object and not its label, so the text is reached as a child of it.
    m.bestskore = best;
    ui.playerCard = &card;
}

// The returned group becomes `sekce[0]`, the one section of the two views that starts switched on.
GameObject& buildTitleSection(MenuInterface& ui) {
    menuskript& m = *ui.menu;
    GameObject& title = groupObject(*ui.canvas, "TitleScreen");
    shadowedLabel(title, "Title", "SPIDER TOWN", {0.5f, 0}, {0, 112}, {640, 80}, 66, look::kTitle);
    shadowedLabel(title, "Tagline", "WRECK THE TOWN BEFORE THE CLOCK RUNS OUT", {0.5f, 0}, {0, 188}, {640, 30}, 19,
                  look::kText);
    captionButton(title, "PlayButton", "SINGLE PLAYER", {0.5f, 1}, {-135, -72}, {250, 60}, look::kPrimary, 24)
        .onClick.bind(m, &menuskript::Play);
    captionButton(title, "PlayMPButton", "MULTIPLAYER", {0.5f, 1}, {135, -72}, {250, 60}, look::kSecondary, 24)
        .onClick.bind(m, &menuskript::playMP);
    captionButton(title, "ExitButton", "EXIT", {0, 1}, {16, -16}, {110, 42}, look::kQuiet)
        .onClick.bind(m, &menuskript::exit);
    Button& watch = captionButton(title, "WatchAdButton", "WATCH AD", {0, 1}, {16, -66}, {120, 42}, look::kQuiet, 16);
    // The advertising component lives on the button's own object, and the press goes to it instead
    // of to the menu.
    watch.onClick.bind(watch.gameObject().addComponent<UnityAdsPlay>(), &UnityAdsPlay::reklamka);
    // Right above the play buttons' row, clear of the tagline on 16:9 and wider screens.
    addPromotionRotator(title, {1, 1}, {-10, -134});
    return title;
}

// The left of the selection view: the species, its name and the arrows.
void buildSpeciesSections(MenuInterface& ui, GameObject& left, std::vector<Ref<GameObject>>& sekce) {
    // Fills slots 1, 3 and 4 of `sekce`. Towns and the challenge take 5 and 6, and the back button
    // takes 2.
    menuskript& m = *ui.menu;
    GameObject& chooser = groupObject(left, "SpeciesChooser");
    captionButton(chooser, "PrevButton", "<", {0.5f, 0.5f}, {-175, 10}, {64, 64}, look::kSecondary, 34)
        .onClick.bind(m, &menuskript::prev);
    captionButton(chooser, "NextButton", ">", {0.5f, 0.5f}, {175, 10}, {64, 64}, look::kSecondary, 34)
        .onClick.bind(m, &menuskript::next);
    m.nazevDino = shadowedLabel(chooser, "SpeciesName", "ARANEUS", {0.5f, 1}, {0, -92}, {400, 44}, 32, look::kText);
    GameObject& header = groupObject(left, "ChooseHeader");
    shadowedLabel(header, "Text", "CHOOSE YOUR SPIDER", {0.5f, 0}, {0, 112}, {420, 40}, 28, look::kTitle);
    GameObject& hint = groupObject(left, "UnlockHint");
    shadowedLabel(hint, "Text", "MORE SPIDERS UNLOCK AS YOUR LEVEL RISES", {0.5f, 1}, {0, -64}, {440, 26}, 16,
                  look::kText);
    // A locked species' notice covers the header. It lives in a section that
    // leaves with the selection view, so it never stays on the title view.
    GameObject& locked = framedPanel(hint, "LevelRequirement", {0.5f, 0}, {0, 112}, {440, 62},
                                     Color{0.1f, 0.08f, 0.1f, 0.97f});
    // Off by itself as well as through its parent: the notice shows only while both it and the
    // hint section are active.
    locked.setActive(false);
    // The first label is the one the menu fills in.
    textLabel(locked, "Requirement", "LEVEL REQ: 2", {0.5f, 0}, {0, 6}, {420, 30}, 26, true, look::kTitle);
    textLabel(locked, "Advice", "LOCKED: PLAY TOWNS TO RAISE YOUR LEVEL", {0.5f, 0}, {0, 36}, {420, 20}, 15, true,
              Color{0.95f, 0.55f, 0.5f, 1});
    // The menu holds the frame, so switching it takes both lines of text along. Keep the
    // requirement as the first label made.
    m.levelReqq = locked;
    sekce[1] = chooser;
    sekce[3] = header;
    sekce[4] = hint;
}

// The right of the selection view: the towns.
void buildTownSections(MenuInterface& ui, GameObject& right, std::vector<Ref<GameObject>>& sekce) {
    menuskript& m = *ui.menu;
    GameObject& towns = groupObject(right, "LevelButtons");
    // Kept clear of the options button on screens wider than 16:9, where the
    // layout scales by more than the height grows.
    shadowedLabel(towns, "Header", "CHOOSE A TOWN", {0.5f, 0.5f}, {0, -130}, {280, 32}, 22, look::kTitle);
    // Entry i loads the town that `townName(i)` names on the button, so a town moved in one list
    // has to move in the other.
    void (menuskript::*levels[6])() = {&menuskript::nacistHru,  &menuskript::nacistHru2, &menuskript::nacistHru3,
                                       &menuskript::nacistHru4, &menuskript::nacistHru5, &menuskript::nacistHru6};
    // Rows are 34 high and 40 apart, from -92 for the first to 108 for the sixth. A seventh would
    // land at 148, on top of the challenge text at 140.
    for (int i = 0; i < 6; ++i)
        captionButton(towns, "Level" + std::to_string(i + 1), townName(i), {0.5f, 0.5f},
                      {0, -92 + 40.0f * i}, {250, 34}, look::kPrimary, 18)
            .onClick.bind(m, levels[i]);
    GameObject& challenge = groupObject(right, "BestScoreChallenge");
    shadowedLabel(challenge, "Text", "BEAT YOUR BEST SCORE!", {0.5f, 0.5f}, {0, 140}, {280, 28}, 18, look::kTitle);
    sekce[5] = towns;
    sekce[6] = challenge;
}

// The left and right regions meet at 0.62 of the width. The back button has a group of its own,
// outside both, so it can be anchored to the screen's corner.
void buildSelectionSections(MenuInterface& ui, std::vector<Ref<GameObject>>& sekce) {
    menuskript& m = *ui.menu;
    GameObject& left = region(*ui.canvas, "SelectionLeft", 0, 0.62f);
    GameObject& right = region(*ui.canvas, "SelectionRight", 0.62f, 1);
    GameObject& backGroup = groupObject(*ui.canvas, "SelectionBack");
    buildSpeciesSections(ui, left, sekce);
    buildTownSections(ui, right, sekce);
    GameObject& back = groupObject(backGroup, "BackSection");
    captionButton(back, "BackButton", "BACK", {0, 1}, {16, -16}, {110, 42}, look::kQuiet)
        .onClick.bind(m, &menuskript::back);
    sekce[2] = back;
    // Needs slots 1 to 6 filled, so it stays after both section builders and the back button. Slot
    // 0 is left on for the title view, and slot 7 is still empty at this point.
    for (int i = 1; i <= 6; ++i) sekce[i]->setActive(false);

    // Swapped while the multiplayer lobby is open: 0-3 go, 4 (the lobby's own) comes.
    GameObject& lobby = groupObject(*ui.canvas, "LobbyPanel");
    lobby.setActive(false);
    // The player card is in this list but not in `sekce`: it stays through the change from title
    // to selection and leaves only for the lobby. The lobby steps find their panel here at index
    // 4.
    m.MPObjekty = {left, right, *ui.playerCard, backGroup, lobby};
}

void buildLinks(MenuInterface& ui, GameObject& links) {
    menuskript& m = *ui.menu;
    struct Link {
        const char* name;
        const char* caption;
        void (menuskript::*open)();
    };
    const Link all[] = {{"FacebookButton", "FACEBOOK", &menuskript::facebook},
                        {"YoutubeButton", "YOUTUBE", &menuskript::youtube},
                        {"GoogleButton", "COMMUNITY", &menuskript::google},
                        {"MoreGamesButton", "MORE GAMES", &menuskript::moregames}};
    // Four buttons of 142 with gaps of 6 come to 4 × 142 + 3 × 6 = 586, the width given to the
    // `Links` strip. Another link needs a wider strip.
    float x = 0;
    for (const Link& l : all) {
        captionButton(links, l.name, l.caption, {0, 0.5f}, {x, 0}, {142, 36}, look::kQuiet, 16)
            .onClick.bind(m, l.open);
        x += 148;
    }
}

// Title, text and Yes / No of one consent window (off at the start).
GameObject& consentWindow(MenuInterface& ui, GameObject& root, const std::string& name, const std::string& title,
                          const std::string& text, const std::string& yes) {
    // Both answers go to `menuskript::Options` as text. `yes` differs per window, while "No" is
    // the same for both, so that text alone does not say which window was refused.
    menuskript& m = *ui.menu;
    GameObject& w = framedPanel(root, name, {0.5f, 0.5f}, {}, {500, 300});
    w.setActive(false);
    textLabel(w, "Title", title, {0.5f, 0}, {0, 18}, {440, 40}, 28, true, look::kTitle);
    textLabel(w, "Text", text, {0.5f, 0}, {0, 70}, {440, 130}, 18, false);
    captionButton(w, name + "Yes", "YES", {0.5f, 1}, {-95, -22}, {160, 50}, look::kGood, 22)
        .onClick.bind(m, &menuskript::Options, yes);
    captionButton(w, name + "No", "NO", {0.5f, 1}, {95, -22}, {160, 50}, look::kBad, 22)
        .onClick.bind(m, &menuskript::Options, std::string("No"));
    return w;
}

GameObject& settingRow(GameObject& page, const std::string& name, const std::string& caption, float y,
                       Slider*& slider, int steps) {
    GameObject& row = placedObject(page, name, {0.5f, 0}, {0, y}, {430, 46});
    Label& l = textLabel(row, "Caption", caption, {0, 0.5f}, {}, {130, 40}, 20, true);
    l.alignment = TextAnchor::MiddleLeft;
    // The slider comes back through the reference parameter because the row itself is the return
    // value; the row's object still owns it.
    slider = &dragSlider(row, "Slider", {1, 0.5f}, {}, {290, 34}, steps);
    return row;
}

void buildOptions(MenuInterface& ui, GameObject& optionsButton, GameObject& links) {
    menuskript& m = *ui.menu;
    // Turns a literal into a `std::string`, so the value stored with the button is a string like
    // the other bound arguments and not a `const char*`.
    auto options = [](const char* name) { return std::string(name); };
    GameObject& root = screenShade(*ui.canvas, "OptionsRoot");
    // Everything in the options is a child of this shade, so while it is off the page and both
    // consent windows stay hidden whatever their own state.
    root.setActive(false);
    GameObject& page = framedPanel(root, "OptionsPage", {0.5f, 0.5f}, {}, {530, 350});
    textLabel(page, "Title", "OPTIONS", {0.5f, 0}, {0, 16}, {300, 44}, 30, true, look::kTitle);
    Slider* volume = nullptr;
    Slider* quality = nullptr;
    GameObject& soundRow = settingRow(page, "SoundRow", "SOUND", 76, volume, 0);
    GameObject& qualityRow = settingRow(page, "QualityRow", "QUALITY", 136, quality, 4);
    textLabel(qualityRow, "Fast", "FAST", {1, 1}, {-260, 14}, {80, 16}, 12, true);
    textLabel(qualityRow, "Best", "BEST", {1, 1}, {-10, 14}, {80, 16}, 12, true);
    m.SetSoundVolume = *volume;
    m.SetQualityLevelSlider = *quality;
    // Both sliders are handed to the menu before their change events are bound, so a handler that
    // reads them has them.
    volume->onValueChanged.bind(m, &menuskript::SoundVolume);
    quality->onValueChanged.bind(m, &menuskript::QualityLevelSlider);
    captionButton(page, "SupportButton", "SUPPORT THE GAME", {0.5f, 1}, {-126, -82}, {240, 46}, look::kSecondary, 18)
        .onClick.bind(m, &menuskript::Options, options("Luminati"));
    captionButton(page, "AdsButton", "ADVERTISING", {0.5f, 1}, {126, -82}, {240, 46}, look::kSecondary, 18)
        .onClick.bind(m, &menuskript::Options, options("Reklamy"));
    captionButton(page, "OptionsBackButton", "BACK", {0.5f, 1}, {0, -20}, {160, 46}, look::kQuiet)
        .onClick.bind(m, &menuskript::Options, options("Back"));

    // The last argument is what the Yes button sends and not a title; it has to match the text the
    // menu's `Options` handles.
    GameObject& support = consentWindow(
        ui, root, "LuminatiWindow", "SUPPORT THE GAME",
        "Would you rather support Spider Town through our partner's service than see ads? Your answer is kept on "
        "this device; you can change it here at any time.",
        "LuminatiWindow_Yes");
    GameObject& ads = consentWindow(
        ui, root, "AdsWindow", "ADVERTISING",
        "Spider Town is free to play thanks to ads. May the ads you see be chosen to suit your interests? Your "
        "answer is kept on this device; you can change it here at any time.",
        "EnableAdsWindow_Yes");
    // Root and page are both off at the start, so showing the page takes switching on the two of
    // them.
    page.setActive(false);
    // Order by index: 0 shade, 1 page, 2 support window, 3 advertising window, 4 sound row, 5
    // quality row, 6 options button, 7 links. The last two lie outside the shade, so they have to
    // be hidden or shown on their own.
    m.OptionsWindows = {root, page, support, ads, soundRow, qualityRow, optionsButton, links};
}

GameObject& buildLoadingOverlay(GameObject& canvas) {
    GameObject& overlay = screenShade(canvas, "LoadingOverlay", Color{0.05f, 0.04f, 0.06f, 0.88f});
    textLabel(overlay, "Text", "LOADING THE TOWN...", {0.5f, 0.5f}, {}, {600, 60}, 36, true, look::kTitle);
    overlay.setActive(false);
    return overlay;
}

void buildMenuInterface(Scene& s) {
    GameObject& menuObject = s.createObject(kMenuObject);
    menuskript& m = menuObject.addComponent<menuskript>();
    menuObject.addComponent<ConsentReceiver>();
    m.amazon = build::kAmazonStore;

    GameObject& canvas = s.createObject("MenuCanvas");
    canvas.addComponent<Canvas>();
    // The third member is left null here and set by `buildPlayerCard`.
    MenuInterface ui{&canvas, &m};

    // Finds the stand by name among the root objects and collects its models in child order. If
    // the turntable step has not run, the list just stays empty.
    for (GameObject* root : s.roots())
        if (root->name() == kTurntable)
            for (Transform* model : root->transform().children()) m.dinosauri.push_back(model->gameObject());

    buildPlayerCard(ui);
    // Eight slots, filled out of order by the builders and moved into the menu at the end, so the
    // menu never holds a half-filled list.
    std::vector<Ref<GameObject>> sekce(8);
    sekce[0] = buildTitleSection(ui);
    buildSelectionSections(ui, sekce);
    GameObject& optionsButton =
        captionButton(canvas, "OptionsButton", "OPTIONS", {1, 0}, {-12, 12}, {136, 46}, look::kQuiet).gameObject();
    optionsButton.getComponent<Button>()->onClick.bind(m, &menuskript::Options, std::string("EnableOptions"));
    GameObject& links = placedObject(canvas, "Links", {1, 1}, {-12, -12}, {586, 36});
    buildLinks(ui, links);
    // The options list includes the button and the links, so both are created before this call.
    buildOptions(ui, optionsButton, links);
    // The last slot, 7, covers the screen while a town loads; it is off until then.
    sekce[7] = buildLoadingOverlay(canvas);
    m.sekce = std::move(sekce);
}

void buildMenuUtilities(Scene& s) { addDeviceUtilities(s); }

}  // namespace

// The order is a dependency chain: the interface collects the turntable's models, and the two
// lobby steps look for the menu component and its lobby panel. Put earlier, those two would find
// nothing and return without adding anything.
std::vector<SceneStep> menuSceneSteps() {
    return {buildMenuWorld, buildMenuCamera, buildSpeciesTurntable, buildMenuInterface,
            addLobbyWindow, addLobbyScreenButton, buildMenuUtilities};
}

void registerMenuScene(Engine& engine) { engine.sceneRegistry().add("menu", menuSceneSteps()); }

}  // namespace st
