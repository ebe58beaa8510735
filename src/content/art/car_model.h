#pragma once
// The cars: a body per model in its paint (cabin and glass, bumpers, lights,
// a taxi's sign, a bus's windows) and the wheels as their own objects, which
// `WheelSpin` turns as the car moves.
#include "content/level_layout.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/media/mesh.h"

namespace st {

class Scene;
class GameObject;

// The outer size of a car: width, height, length.
Vec3 carSize(CarModel model);
// Gives `car` (standing half its height above the road) its body and four wheels.
void buildCarLook(Scene& s, GameObject& car, CarModel model, Color paint);

// Rolls the wheels (children named "Wheel…") by how far the car went.
class WheelSpin : public Component {
public:
    float radius = 0.35f;
    void start() override;
    void lateUpdate() override;

private:
    std::vector<Ref<GameObject>> wheels_;
    Vec3 last_;
    float angle_ = 0;
};

}  // namespace st
