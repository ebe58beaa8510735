/*
 * Registers the online rooms screen and builds it when it is loaded. Registration reads the
 * layouts of two maps into a shelf that the scene's middle step keeps hold of; the first build
 * turns those layouts into pictures, and later builds reuse them. The steps run in the order
 * backdrop, connect menu, device utilities. The main menu gets a button that loads this scene by
 * name.
 */
#include "content/lobby_scene.h"

#include <memory>
#include <string>

#include "content/device_utilities.h"
#include "content/interface_builders.h"
#include "content/level_file.h"
#include "content/lobby_window.h"
#include "content/map_preview.h"
#include "content/town_scenes.h"
#include "frontend/ConnectMenu.h"
#include "platform/engine/engine.h"
#include "platform/imgui/font_library.h"
#include "platform/imgui/gui_style.h"
#include "platform/media/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"

namespace st {

namespace {

// A map is offered when its name is in this list, `kTownFiles` has a file for that scene, and the
// engine has the scene.
constexpr const char* kMapScenes[] = {"SP", "SP2"};
// Picture size in pixels; it also sets the aspect of the camera that draws the map, 230 / 160 or
// about 1.44, so changing one side changes how much of the map is seen.
constexpr int kPreviewWidth = 230;
constexpr int kPreviewHeight = 160;
constexpr float kLineHeight = 25;

constexpr Color kBackdrop{0.09f, 0.08f, 0.13f, 1};
constexpr Color kWindow{0.05f, 0.06f, 0.1f, 0.95f};
constexpr Color kRow{1, 1, 1, 0.07f};
constexpr Color kField{0.01f, 0.01f, 0.03f, 0.95f};
constexpr Color kFieldFocused{0.08f, 0.1f, 0.2f, 1};
constexpr Color kFace{0.88f, 0.9f, 0.95f, 1};
constexpr Color kFaceHover{1, 1, 1, 1};
constexpr Color kFacePressed{0.68f, 0.72f, 0.8f, 1};
constexpr Color kFaceText{0.08f, 0.1f, 0.17f, 1};

// The maps the screen offers, with their pictures once they are drawn.
struct MapShelf {
    // Filled once, at registration. `maps` stays empty until the scene is first built, and that
    // emptiness is what tells the build step to draw.
    std::vector<LevelLayout> layouts;
    std::vector<AllMaps> maps;
};

GuiSkinPtr lobbySkin(const FontPtr& bold, const FontPtr& regular) {
    GuiSkinPtr skin = GuiSkin::makeDefault(bold);
    skin->name = "standalone lobby";
    skin->fontSize = 13;
    skin->window.normal.background = kWindow;
    skin->window.padding = {5, 5, 6, 8};
    skin->box.normal.background = kRow;
    skin->box.alignment = TextAnchor::MiddleCenter;
    skin->box.padding = {4, 2, 2, 2};
    skin->box.margin = {0, 0, 1, 1};
    skin->label.alignment = TextAnchor::MiddleLeft;
    skin->label.normal.textColor = Color::white();
    skin->label.fixedHeight = kLineHeight;  // level with the fields and buttons beside it
    skin->textField.font = regular;
    skin->textField.padding = {6, 6, 3, 3};
    // Normal and hover share one colour, so a field changes its look when it is focused or active
    // and not when the pointer merely passes over it.
    skin->textField.normal.background = kField;
    skin->textField.hover.background = kField;
    skin->textField.focused.background = kFieldFocused;
    skin->textField.active.background = kFieldFocused;
    skin->scrollView.normal.background = Color{0, 0, 0, 0.3f};
    return skin;
}

// Light faces, so that a green tint reads as green.
GuiStyle faceButton(const std::string& name, int fontSize, Offsets padding) {
    GuiStyle s(name);
    s.fontSize = fontSize;
    s.fontStyle = FontStyle::Bold;
    s.alignment = TextAnchor::MiddleCenter;
    s.stretchWidth = true;
    s.padding = padding;
    // The same height as the skin's labels, which keeps a row of text and buttons level.
    s.fixedHeight = kLineHeight;
    s.margin = Offsets::all(1);
    s.normal.background = kFace;
    s.normal.textColor = kFaceText;
    s.hover.background = kFaceHover;
    s.active.background = kFacePressed;
    return s;
}

void buildBackdrop(Scene& s) {
    GameObject& o = s.createObject("Main Camera");
    o.setTag(kMainCameraTag);
    o.addComponent<Camera>().backgroundColor = kBackdrop;

    GameObject& canvas = s.createObject("LobbyCanvas");
    canvas.addComponent<Canvas>();
    textLabel(canvas, "Title", "ONLINE ROOMS", {0.5f, 0}, {0, 14}, {600, 50}, 38, true, look::kTitle);
    textLabel(canvas, "Subtitle", "UP TO 16 SPIDERS A ROOM", {0.5f, 0}, {0, 56}, {600, 24}, 16, true);
}

void buildConnectMenu(Scene& s, MapShelf& shelf) {
    // Drawn when the scene is first built, then kept for later visits.
    if (shelf.maps.empty()) {
        // One picture comes back per layout, in the same order, so index i pairs a title with its
        // own picture.
        const std::vector<TexturePtr> previews =
            renderMapPreviews(s.engine(), shelf.layouts, kPreviewWidth, kPreviewHeight);
        for (std::size_t i = 0; i < shelf.layouts.size(); ++i)
            shelf.maps.push_back({shelf.layouts[i].title, previews[i]});
    }

    auto fonts = FontLibrary::standard();
    auto& menu = s.createObject("ConnectMenu").addComponent<ConnectMenu>();
    menu.guiSKin = lobbySkin(fonts->find("DejaVuSans-Bold"), fonts->find("DejaVuSans"));
    menu.guiSKin1 = faceButton("lobbyButton", 13, {6, 6, 3, 3});
    menu.guiSKin2 = faceButton("playerCount", 12, {0, 0, 2, 2});
    menu.blackScreen = Texture::makeSolid("blackScreen", Color::black());
    // The menu gets the shelf's list on each build, whether the pictures were drawn just now or on
    // an earlier visit.
    menu.allMaps = shelf.maps;
}

}  // namespace

// Town scenes have to be registered before this runs: a scene the engine does not have yet is
// skipped here and not looked for again.
void registerLobbyScene(Engine& engine, const std::filesystem::path& folder) {
    auto shelf = std::make_shared<MapShelf>();
    for (const TownFile& f : kTownFiles)
        for (const char* scene : kMapScenes) {
            // The `std::string` makes this a comparison of text; two `const char*` would compare
            // addresses.
            if (std::string(f.scene) != scene || !engine.hasScene(scene)) continue;
            // The scene was built from this file, which the town's registration checked.
            try {
                shelf->layouts.push_back(readLevelFile(folder / f.file));
            } catch (const LevelFileError& e) {
                // An unreadable level file costs only its own map. The error is logged, the loop
                // goes on, and the lobby is registered with whatever was read.
                engine.log().error(std::string("map ") + scene + " left out of the lobby: " + e.what());
            }
        }
    // The lambda holds the shelf by shared pointer, so layouts and pictures outlive this function
    // and last as long as the registered step does.
    engine.sceneRegistry().add(
        kLobbyScene, {buildBackdrop, [shelf](Scene& s) { buildConnectMenu(s, *shelf); }, addDeviceUtilities});
}

void registerLobbyScene(Engine& engine) {
    registerLobbyScene(engine, levelFolder());
}

// Adds nothing when the scene has no menu or no lobby panel, so it has to come after the step that
// builds the menu's interface.
void addLobbyScreenButton(Scene& s) {
    GameObject* lobbyPanel = menuLobbyPanel(s);
    if (!lobbyPanel) return;
    GameObject& panel = *lobbyPanel;
    Button& open = captionButton(panel, "BigRoomsButton", "16-PLAYER ROOMS", {0, 0.5f}, {16, 40}, {190, 56},
                                 look::kSecondary, 18);
    // The listener keeps a reference it can test instead of a bare pointer, and checks it at the
    // press before reaching the engine through the panel.
    Ref<GameObject> from(&panel);
    open.onClick.addListener([from] {
        if (from) from->engine().loadScene(kLobbyScene);
    });
}

}  // namespace st
