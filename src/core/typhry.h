#pragma once
// The level scene's game type: switches on the chosen spider and its
// interface in single-player, the room objects in multiplayer, relays the
// on-screen pause and menu buttons, and drops food now and then.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/templates.h"

namespace st {

class GameObject;

class typhry : public Component {
public:
    std::vector<Ref<GameObject>> ui;          // one interface object per species
    std::vector<Ref<GameObject>> dino;        // one creature object per species, all off in the scene
    std::vector<Ref<GameObject>> MPObjekty;   // 0: the room objects; 1: off in a room
    TemplateRef CatMealSP;                    // single-player food, tagged "zradlo"
    std::vector<Vec3> bodyNaZradlo;           // food spawn points, filled on the first frame
    Ref<GameObject> GrandChild;               // parent of the spawn points

    void awake() override;
    void start() override;

    void pause();
    void menu();
    void zradlo();

private:
    int selectedDino() const;
};

}  // namespace st
