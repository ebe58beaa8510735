/*
 * Builds a car from one painted body mesh and four wheel objects, sized by two tables per model:
 * carSize() for the outer box and shapeOf() for the proportions inside it. Length runs along z
 * with the front at +z, and the car's origin lies at half its height, so body and wheels are both
 * shifted down by that much. buildCarLook() names the wheels with the prefix that WheelSpin looks
 * for in start(); lateUpdate() then turns them by the distance the car moved.
 */
#include "content/art/car_model.h"

#include <cmath>
#include <map>

#include "content/art/surfaces.h"
#include "platform/engine/engine.h"
#include "platform/media/mesh_builder.h"
#include "platform/media/mesh_renderer.h"

namespace st {

namespace {

constexpr Color kRubber{0.12f, 0.12f, 0.13f, 1};
constexpr Color kChrome{0.75f, 0.76f, 0.78f, 1};

struct Shape {
    float wheel;       // wheel radius
    float bodyTop;     // top of the lower body, from the ground
    float cabinFront;  // where the cabin starts, from the front (share of the length)
    float cabinBack;   // where it ends, from the back
    bool boxy;         // vans, buses and trucks: upright glass
};

Shape shapeOf(CarModel m) {
    switch (m) {
        case CarModel::Hatchback: return {0.33f, 0.85f, 0.32f, 0.06f, false};
        case CarModel::Sedan: return {0.34f, 0.8f, 0.3f, 0.22f, false};
        case CarModel::Taxi: return {0.34f, 0.8f, 0.3f, 0.22f, false};
        case CarModel::Van: return {0.38f, 1.0f, 0.18f, 0.02f, true};
        case CarModel::Jeep: return {0.45f, 1.05f, 0.36f, 0.1f, true};
        case CarModel::Truck: return {0.5f, 1.2f, 0.0f, 0.0f, true};
        case CarModel::Bus: return {0.5f, 0.9f, 0.02f, 0.02f, true};
    }
    return {0.35f, 0.8f, 0.3f, 0.2f, false};
}

// A sloped-front cabin: bottom rectangle from z0 to z1, top inset by `lean` at each end.
void cabin(MeshBuilder& b, float w, float y0, float y1, float z0, float z1, float lean, float inset) {
    float hw = w / 2, tw = hw - inset;
    // Corners 0 to 3 are the bottom ring and 4 to 7 the top ring in the same order, so p[k + 4]
    // belongs above p[k].
    Vec3 p[8] = {{-hw, y0, z0}, {hw, y0, z0}, {hw, y0, z1}, {-hw, y0, z1},
                 {-tw, y1, z0 + lean}, {tw, y1, z0 + lean}, {tw, y1, z1 - lean}, {-tw, y1, z1 - lean}};
    b.quad(p[4], p[5], p[6], p[7], {0, 1, 0});
    b.quad(p[0], p[1], p[5], p[4], {0, lean, -1});  // back glass
    b.quad(p[3], p[2], p[6], p[7], {0, lean, 1});   // windscreen
    b.quad(p[0], p[3], p[7], p[4], {-1, inset, 0});
    b.quad(p[1], p[2], p[6], p[5], {1, inset, 0});
}

MeshPtr bodyMesh(CarModel model, Color paint) {
    const Vec3 s = carSize(model);
    const Shape sh = shapeOf(model);
    const float w = s.x, L = s.z, H = s.y;
    MeshBuilder b;
    // From here on y = 0 is the road; the shift puts the mesh's origin at half the car's height.
    b.push({0, -H / 2, 0});
    // The underside hangs at 0.55 of the wheel radius, 0.187 for a sedan, so the lower part of the
    // wheels shows.
    const float floorY = sh.wheel * 0.55f;
    const bool truck = model == CarModel::Truck;
    // The lower body.
    b.paint(paint, kMetal);
    if (truck) {
        b.box({0, (floorY + sh.bodyTop) / 2 + 0.2f, L / 2 - 1.1f}, {w, sh.bodyTop - floorY + 1.3f, 2.2f});  // the cab
        b.paint({0.9f, 0.9f, 0.88f, 1}, kMetal);
        // With a length of 6.5 the load box runs from z = -2.95 to 1.15 while the cab starts at
        // 1.05; the overlap of 0.1 leaves no gap between them.
        b.box({0, (floorY + H) / 2 + 0.1f, -0.9f}, {w, H - floorY - 0.2f, L - 2.4f});  // the load box
        b.paint(Color::white(), kGlass);
        b.box({0, sh.bodyTop + 0.75f, L / 2 - 0.55f}, {w - 0.2f, 0.8f, 1.12f});
    } else {
        b.box({0, (floorY + sh.bodyTop) / 2, 0}, {w, sh.bodyTop - floorY, L});
        // The shares are measured from the back and the front end. A sedan 4.4 long gets z0 = -2.2
        // + 0.968 = -1.232 and z1 = 2.2 - 1.32 = 0.88.
        const float z0 = -L / 2 + L * sh.cabinBack, z1 = L / 2 - L * sh.cabinFront;
        b.paint(Color::white(), kGlass);
        cabin(b, w - 0.1f, sh.bodyTop, H - 0.08f, z0, z1, sh.boxy ? 0.1f : 0.45f, sh.boxy ? 0.05f : 0.18f);
        b.paint(paint, kMetal);
        // Pillars and roof over the glass.
        const float roofZ0 = z0 + (sh.boxy ? 0.1f : 0.45f), roofZ1 = z1 - (sh.boxy ? 0.1f : 0.45f);
        b.box({0, H - 0.05f, (roofZ0 + roofZ1) / 2}, {w - (sh.boxy ? 0.1f : 0.36f), 0.1f, roofZ1 - roofZ0 + 0.05f});
        if (model == CarModel::Bus)
            for (int k = 0; k < 6; ++k) {
                // Six pillars divide the glass into seven equal panes. They are wider than the
                // cabin, so they show on both sides.
                float z = z0 + (z1 - z0) * (k + 1) / 7;
                b.box({0, (sh.bodyTop + H) / 2, z}, {w + 0.02f, H - sh.bodyTop, 0.18f});
            }
        else
            b.box({0, (sh.bodyTop + H) / 2, (z0 + z1) / 2}, {w - 0.05f, H - sh.bodyTop - 0.1f, 0.16f});
    }
    // Bumpers and lights.
    b.paint({0.25f, 0.25f, 0.27f, 1});
    // The bumpers reach 0.09 beyond each end, so the drawn car is a little longer than carSize()
    // says.
    b.box({0, floorY + 0.15f, L / 2}, {w + 0.05f, 0.25f, 0.18f});
    b.box({0, floorY + 0.15f, -L / 2}, {w + 0.05f, 0.25f, 0.18f});
    for (float x : {-w / 2 + 0.3f, w / 2 - 0.3f}) {
        b.paint({1, 0.97f, 0.8f, 1});
        b.box({x, sh.bodyTop - 0.2f, L / 2 + 0.02f}, {0.35f, 0.18f, 0.08f});
        b.paint({0.9f, 0.1f, 0.1f, 1});
        b.box({x, sh.bodyTop - 0.2f, -L / 2 - 0.02f}, {0.3f, 0.16f, 0.08f});
    }
    if (model == CarModel::Taxi) {
        b.paint({0.15f, 0.15f, 0.15f, 1});
        b.box({0, H + 0.12f, 0}, {0.8f, 0.24f, 0.35f});
        b.paint({1, 0.9f, 0.3f, 1});
        // Narrower and lower than the dark box but 0.02 deeper, so the lit panel shows 0.01 proud
        // at front and back with a dark rim.
        b.box({0, H + 0.12f, 0}, {0.6f, 0.18f, 0.37f});
        b.paint({0.1f, 0.1f, 0.1f, 1});
        for (int k = 0; k < 6; ++k) b.box({w / 2 + 0.01f, sh.bodyTop - 0.25f, -1.0f + k * 0.4f}, {0.02f, 0.12f, 0.2f});
    }
    if (model == CarModel::Jeep) {
        b.paint(kRubber);
        b.cylinder({0, sh.bodyTop + 0.2f, -L / 2 - 0.2f}, 0.42f, 0.25f, 12);  // the spare wheel
        b.paint({0.3f, 0.32f, 0.25f, 1}, kFabric);
    }
    b.pop();
    return b.build("CarBody");
}

MeshPtr wheelMesh(float radius) {
    static std::map<int, MeshPtr> made;
    // Wheels are shared by radius in whole hundredths, so 0.5 gives key 50. Radii that fall on the
    // same key get the mesh that was built first.
    int key = static_cast<int>(radius * 100);
    if (auto it = made.find(key); it != made.end()) return it->second;
    MeshBuilder b;
    // Turns the cylinder's axis from y to x, the direction of the axle, so that WheelSpin can roll
    // the wheel about its own x.
    b.push({}, Quat::euler(0, 0, 90));
    b.paint(kRubber);
    b.cylinder({0, -0.13f, 0}, radius, 0.26f, 14);
    b.paint(kChrome);
    // Longer than the tyre by 0.01 at each end, so the hub shows on both sides.
    b.cylinder({0, -0.14f, 0}, radius * 0.55f, 0.28f, 10);
    b.pop();
    MeshPtr m = b.build("Wheel");
    made[key] = m;
    return m;
}

}  // namespace

Vec3 carSize(CarModel m) {
    switch (m) {
        case CarModel::Hatchback: return {1.8f, 1.5f, 3.6f};
        case CarModel::Sedan: return {1.9f, 1.45f, 4.4f};
        case CarModel::Taxi: return {1.9f, 1.5f, 4.4f};
        case CarModel::Van: return {2.0f, 2.1f, 4.8f};
        case CarModel::Jeep: return {2.0f, 1.9f, 4.0f};
        case CarModel::Truck: return {2.4f, 2.8f, 6.5f};
        case CarModel::Bus: return {2.6f, 3.0f, 10.0f};
    }
    return {2, 1.5f, 4};
}

void buildCarLook(Scene& s, GameObject& car, CarModel model, Color paint) {
    const Vec3 size = carSize(model);
    const Shape sh = shapeOf(model);
    car.addComponent<MeshRenderer>(bodyMesh(model, paint), Material{});
    // The axles sit 18% of the length in from the ends, but at least 0.7. A hatchback (3.6) takes
    // the 0.7 and gets 1.1; a bus (10) is set in 1.8 and gets 3.2.
    const float axle = size.z / 2 - std::max(0.7f, size.z * 0.18f);
    int n = 0;
    for (float z : {axle, -axle})
        for (float x : {-size.x / 2 + 0.12f, size.x / 2 - 0.12f}) {
            GameObject& wheel = s.createObject("Wheel" + std::to_string(n++), &car);
            // One radius above the bottom of the car, so the wheel just touches the road.
            wheel.transform().setLocalPosition({x, -size.y / 2 + sh.wheel, z});
            wheel.addComponent<MeshRenderer>(wheelMesh(sh.wheel), Material{});
        }
    // This must be the radius the wheels were drawn with, or they would seem to slip.
    car.addComponent<WheelSpin>().radius = sh.wheel;
}

void WheelSpin::start() {
    // Only children present at this moment are found, so the wheels have to be made before start()
    // runs.
    for (int i = 0; i < transform().childCount(); ++i) {
        GameObject& c = transform().child(i)->gameObject();
        if (c.name().rfind("Wheel", 0) == 0) wheels_.emplace_back(&c);
    }
    // Without this the first frame would roll the wheels by the car's distance from the origin.
    last_ = transform().position();
}

void WheelSpin::lateUpdate() {
    Vec3 now = transform().position();
    // Only movement along the car's nose counts, with its sign: reversing turns the wheels back,
    // and a sideways push or a fall does not turn them.
    float along = dot(now - last_, transform().forward());
    last_ = now;
    if (along == 0 || radius <= 0) return;
    // Distance over radius is an angle in radians: 0.35 travelled on a radius of 0.35 is 1 radian,
    // about 57.3 degrees. The remainder keeps the angle small, so a long drive does not cost it
    // precision.
    angle_ = std::fmod(angle_ + along / radius * kRadToDeg, 360.0f);
    for (auto& w : wheels_)
        if (w) w->transform().setLocalRotation(Quat::euler(angle_, 0, 0));
}

}  // namespace st
