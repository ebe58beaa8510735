/*
 * Draws a name tag over a remote player's object during the GUI pass. The style is prepared once
 * at creation; each GUI call then projects the anchor through the main camera, turns the result
 * into a rectangle and prints the network owner's name there.
 */
#include "multiplayer/player/DrawPlayerName.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/imgui/gui_system.h"
#include "platform/media/camera.h"
#include "platform/net/network_view.h"

namespace st {

namespace {

constexpr Color kTagTint{0.1f, 0.9f, 0.5f, 1};
constexpr int kTagDepth = 2;
constexpr int kDrawnFontSize = 25;
constexpr int kRestingFontSize = 15;
constexpr float kTagWidth = 200;
constexpr float kTagHeight = 30;
// Farther players get their tag raised a little more, up to a limit.
constexpr float kLiftPerUnit = 3;
constexpr float kMostLift = 50;
constexpr float kGap = 5;

}  // namespace

// GUI y grows downward while the projected y grows upward, hence the subtraction. On a screen 1080
// high, the point (500, 600, 10) is lifted by 30, so top is 1080 - 600 - 5 - 30 = 445 and left is
// 400.
std::optional<Rect> DrawPlayerName::tagRect(Vec3 p, float screenHeight) {
    // Written as a negated test so that a NaN depth is turned away too.
    if (!(p.z > 0)) return std::nullopt;
    const float top = screenHeight - p.y - kGap - std::min(kLiftPerUnit * p.z, kMostLift);
    return Rect{p.x - kTagWidth / 2, top, kTagWidth, kTagHeight};
}

void DrawPlayerName::awake() {
    if (!positionDisplay) positionDisplay = gameObject();
    if (networkView()) gameObject().setName(ownerName());
    if (guiSKin) {
        hpStyle.font = guiSKin->font;
        if (const GuiStyle* label = guiSKin->find("Label")) hpStyle.fontSize = label->fontSize;
    }
    hpStyle.normal.textColor = Color::white();
    hpStyle.alignment = TextAnchor::MiddleCenter;
}

std::string DrawPlayerName::ownerName() const {
    NetworkView* view = networkView();
    return view ? view->owner().name() : std::string();
}

void DrawPlayerName::onGUI() {
    if (isMine()) return;
    Gui* gui = findGui(engine());
    if (!gui) return;
    gui->setSkin(guiSKin);
    gui->setDepth(kTagDepth);
    gui->setColor(kTagTint);
    Camera* camera = Camera::main(engine());
    if (!camera || !positionDisplay) return;
    const Vec3 onScreen = camera->worldToScreenPoint(positionDisplay->transform().position());
    auto rect = tagRect(onScreen, static_cast<float>(engine().settings().screenHeight));
    if (!rect) return;
    // The style is enlarged for this one label and then put at the resting size, so the size taken
    // from the skin lasts only until the first tag is drawn.
    hpStyle.fontSize = kDrawnFontSize;
    gui->label(*rect, ownerName(), hpStyle);
    hpStyle.fontSize = kRestingFontSize;
}

}  // namespace st
