/*
 * Adds the multiplayer lobby to a menu that is already built. It finds the menu component, puts a
 * `WorkerMenu` on the same object, and fills the menu's lobby panel with town buttons, a loading
 * line and a way back. Town buttons call the new component, while the back button calls the menu
 * itself. Without a menu or a lobby panel nothing is added.
 */
#include "content/lobby_window.h"

#include "content/interface_builders.h"
#include "content/town_names.h"
#include "frontend/menuskript.h"
#include "multiplayer/room/WorkerMenu.h"
#include "platform/engine/scene.h"
#include "platform/imgui/font_library.h"
#include "platform/imgui/gui_style.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

namespace st {

namespace {

constexpr int kTowns = 6;
// An index into `MPObjekty`, so it has to match the order in which the menu's interface step fills
// that list: left, right, player card, back group, lobby.
constexpr int kLobbyPanel = 4;  // of the menu's lobby objects

// Dark plates with light, bold text, like the room's own window.
GuiSkinPtr lobbySkin(const FontPtr& font) {
    GuiSkinPtr skin = GuiSkin::makeDefault(font);
    skin->name = "lobby";
    skin->fontSize = 16;
    skin->box.normal.background = Color{0.07f, 0.08f, 0.13f, 0.93f};
    skin->box.padding = {8, 8, 5, 5};
    skin->label.alignment = TextAnchor::MiddleLeft;
    skin->label.normal.textColor = Color::white();
    skin->button.fontStyle = FontStyle::Bold;
    skin->button.normal.background = Color{0.15f, 0.34f, 0.62f, 0.95f};
    skin->button.hover.background = Color{0.22f, 0.45f, 0.78f, 1};
    skin->button.active.background = Color{0.1f, 0.24f, 0.46f, 1};
    skin->textField.normal.background = Color{0.02f, 0.02f, 0.04f, 0.9f};
    skin->scrollView.normal.background = Color{0, 0, 0, 0.25f};
    return skin;
}

// Entry i is bound to the button captioned `townName(i)`, so this order and the order of the town
// names must stay the same.
void (WorkerMenu::*const kChoices[kTowns])() = {&WorkerMenu::a1, &WorkerMenu::a2, &WorkerMenu::a3,
                                                &WorkerMenu::a4, &WorkerMenu::a5, &WorkerMenu::a6};

}  // namespace

GameObject* menuLobbyPanel(Scene& s) {
    menuskript* menu = s.findObjectOfType<menuskript>();
    // The list needs at least five entries for index 4 to exist; a shorter one gives null and not
    // a read past its end.
    if (!menu || static_cast<int>(menu->MPObjekty.size()) <= kLobbyPanel) return nullptr;
    return menu->MPObjekty[kLobbyPanel].get();
}

void addLobbyWindow(Scene& s) {
    GameObject* lobbyPanel = menuLobbyPanel(s);
    if (!lobbyPanel) return;
    GameObject& panel = *lobbyPanel;
    // Needs no null check: the panel above was found through this same component.
    menuskript* menu = s.findObjectOfType<menuskript>();

    // Sharing the menu's object means the lobby component exists as long as the menu does, not
    // just while the panel is shown.
    auto& lobby = menu->gameObject().addComponent<WorkerMenu>();
    auto fonts = FontLibrary::standard();
    lobby.CartoonFont = fonts->cartoonFont();
    lobby.ruskyFont = fonts->find("DejaVuSans");
    lobby.Skin = lobbySkin(lobby.CartoonFont);

    textLabel(panel, "Title", "MULTIPLAYER", {0.5f, 0}, {0, 22}, {420, 40}, 30, true, look::kTitle);
    // The town a created room plays in; the level button that opened the lobby chose one already.
    // Only the six towns are offered: a room needs a level.
    GameObject& towns = placedObject(panel, "Towns", {0.5f, 0}, {0, 74}, {6 * 112.0f, 40});
    for (int i = 0; i < kTowns; ++i) {
        // Buttons are 106 wide and start 112 apart, which leaves a gap of 6. Names count from 1
        // (`Town1`) while the town index counts from 0.
        Button& b = captionButton(towns, std::string("Town").append(std::to_string(i + 1)), townName(i),
                                  {0, 0.5f}, {56 + 112.0f * i, 0}, {106, 36}, look::kQuiet, 13);
        b.onClick.bind(lobby, kChoices[i]);
        // The button's face shows whether its town is the chosen one.
        if (Transform* face = b.transform().find("Face"))
            lobby.sprity.emplace_back(face->gameObject().getComponent<Sprite>());
    }
    Label& loading = textLabel(panel, "Loading", "LOADING THE TOWN...", {0.5f, 1}, {0, -30}, {400, 34}, 22,
                               true, look::kTitle);
    // Starts hidden; the component gets the whole object, not the label, so that it can be
    // switched on as one.
    loading.gameObject().setActive(false);
    lobby.loadinglabel = loading.gameObject();
    captionButton(panel, "LobbyBackButton", "BACK", {0, 1}, {16, -16}, {110, 42}, look::kQuiet)
        .onClick.bind(*menu, &menuskript::BackMP);
}

}  // namespace st
