#pragma once
// The floating name over another player's creature. The player controller
// switches it on only for team mates in two-team play; on the owner's own
// copy it draws nothing.
#include <optional>
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/imgui/gui_style.h"
#include "platform/net/network_behaviour.h"

namespace st {

class GameObject;

class DrawPlayerName : public NetworkBehaviour {
public:
    GuiSkinPtr guiSKin;
    Ref<GameObject> positionDisplay;  // the point the tag hangs over; this object when empty
    GuiStyle hpStyle;

    void awake() override;
    void onGUI() override;

    // The label's rectangle in GUI pixels for a point projected to the
    // screen (y from the bottom, z the distance in front); none behind the camera.
    static std::optional<Rect> tagRect(Vec3 screenPoint, float screenHeight);

private:
    std::string ownerName() const;
};

}  // namespace st
