/*
 * Builds the meshes of a town's scenery from simple shapes. Each mesh function fills a new
 * MeshBuilder, where a paint call sets the look of the shapes after it, and returns the built mesh
 * under a name. Trees and flowerbeds get their irregularity from one hash, so the same input gives
 * the same mesh again. Props also lean on propSize and propIsFlat for their dimensions and origin,
 * so a change there moves the mesh too.
 */
#include "content/art/scenery_models.h"

#include <algorithm>
#include <cmath>

#include "content/art/surfaces.h"
#include "platform/kits/spline_path.h"
#include "platform/media/mesh_builder.h"

namespace st {

namespace {


Color dim(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Mixes seed and salt into a repeatable number from 0 to 1, both ends included, as the low 16 bits
// are divided by 65535. The arithmetic is unsigned, so overflow wraps and is well defined.
// Different salts draw several values from one seed.
float hash01(std::uint32_t seed, int salt) {
    std::uint32_t h = seed * 2654435761u + static_cast<std::uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

Surface groundSurface(GroundLook g) {
    switch (g) {
        case GroundLook::Grass: return kGrass;
        case GroundLook::Sand: return kSand;
        case GroundLook::Concrete: return kConcrete;
        case GroundLook::Dirt: return kDirt;
    }
    return kGrass;
}

}  // namespace

// The slab is 1 thick and centred on the origin, so its top lies at y = 0.5, not at 0.
MeshPtr groundMesh(const GroundLayout& g) {
    MeshBuilder b;
    b.paint(Color::white(), groundSurface(g.look));
    b.box({}, {g.width, 1, g.depth});
    return b.build("Ground");
}

MeshPtr wallMesh(Vec3 size) {
    MeshBuilder b;
    b.paint({0.85f, 0.8f, 0.74f, 1}, kBrick);
    b.box({}, size);
    b.paint({0.7f, 0.68f, 0.64f, 1}, kConcrete);
    // The coping: taking size.y off again leaves it 0.3 high whatever the wall's height. A wall 4
    // high is capped from y = 2 to 2.3, with 0.15 of overhang on each side.
    b.box({0, size.y / 2 + 0.15f, 0}, size + Vec3{0.3f, 0.3f - size.y, 0.3f});
    return b.build("Wall");
}

MeshPtr roadMesh(const RoadLayout& road, float lift) {
    SplinePath path(road.points, road.loop);
    MeshBuilder b;
    // A path without length gives an empty mesh, not null.
    if (path.length() <= 0) return b.build("Road");
    Vec3 centre;
    for (Vec3 p : road.points) centre += p / static_cast<float>(road.points.size());
    // Aims at 1.5 units a step; the exact step is worked out below so that the strip ends with the
    // path. A length of 100 gives 66 steps of about 1.515.
    const int steps = std::max(2, static_cast<int>(path.length() / 1.5f));
    const float hw = road.width / 2;
    // A point across the road at distance d: side -1 is the inner edge, 1 the outer, and fractions
    // lie between. The travel direction is turned a quarter in the ground plane and flipped where
    // needed, so the order of the points does not swap the sides.
    auto edge = [&](float d, float side) {
        Vec3 p = path.pointAt(d), dir = path.directionAt(d);
        Vec3 across = Vec3{dir.z, 0, -dir.x}.normalized();
        // The outer side is the one away from the middle of the loop.
        if (dot(across, p - centre) < 0) across = -across;
        return p + across * (side * hw) + Vec3{0, lift, 0};
    };
    const float step = path.length() / steps;
    for (int i = 0; i < steps; ++i) {
        float d0 = i * step, d1 = (i + 1) * step;
        // Set again on each step, because a dash leaves its own paint behind.
        b.paint(Color::white(), kAsphalt);
        b.quad(edge(d0, -1), edge(d0, 1), edge(d1, 1), edge(d1, -1), {0, 1, 0});
        // Dashes down the middle of the street (the lane's outer edge) every
        // other step, where the lane runs straight.
        bool nearCorner = false;
        for (Vec3 q : road.points) nearCorner = nearCorner || distance(path.pointAt(d0), q) < 3.5f;
        if (i % 2 == 0 && !nearCorner) {
            b.paint({0.95f, 0.95f, 0.9f, 1});
            // The dash covers 0.9 to 0.97 of the half width: on a road 4 wide, 1.8 to 1.94 from
            // the middle. It is raised 0.01 so that it does not share a plane with the asphalt and
            // flicker.
            Vec3 a0 = edge(d0, 0.97f), a1 = edge(d0, 0.9f), c0 = edge(d0 + step * 0.8f, 0.97f),
                 c1 = edge(d0 + step * 0.8f, 0.9f);
            Vec3 up{0, 0.01f, 0};
            b.quad(a0 + up, a1 + up, c1 + up, c0 + up, {0, 1, 0});
        }
    }
    return b.build("Road");
}

// Kept by hand beside the numbers in treeMesh, so a changed trunk needs both. The oak's 0.7 is
// close to its mesh's 0.76 at the foot.
Vec3 trunkSize(TreeKind kind) {
    switch (kind) {
        case TreeKind::Oak: return {0.7f, 3, 0.7f};
        case TreeKind::Pine: return {0.6f, 3, 0.6f};
        case TreeKind::Birch: return {0.4f, 3, 0.4f};
        case TreeKind::Palm: return {0.5f, 4, 0.5f};
    }
    return {0.6f, 3, 0.6f};
}

// The seed shapes the oak's crown and, through lean (-0.15 to 0.15), the birch's crown and the
// palm's trunk. A pine looks the same for every seed.
MeshPtr treeMesh(TreeKind kind, std::uint32_t seed) {
    MeshBuilder b;
    const float lean = (hash01(seed, 1) - 0.5f) * 0.3f;
    switch (kind) {
        case TreeKind::Oak: {
            b.paint(Color::white(), kBark);
            b.frustum({}, 0.38f, 0.25f, 2.6f, 7);
            b.paint({1, 1, 1, 1}, kLeaves);
            b.sphere({0, 3.6f, 0}, {1.9f, 1.5f, 1.9f}, 5, 8, true);
            for (int k = 0; k < 4; ++k) {
                // The salts k, k + 5 and k + 9 never meet for k below 4, so a lump's angle, height
                // and size vary separately.
                float a = k * 1.5708f + hash01(seed, k) * 0.8f;
                b.sphere({std::cos(a) * 1.3f, 3.1f + hash01(seed, k + 5) * 0.8f, std::sin(a) * 1.3f},
                         Vec3{1.1f, 0.9f, 1.1f} * (0.8f + 0.4f * hash01(seed, k + 9)), 4, 7, true);
            }
            break;
        }
        case TreeKind::Pine: {
            b.paint(Color::white(), kBark);
            b.cylinder({}, 0.22f, 1.6f, 6);
            b.paint({0.75f, 0.85f, 0.75f, 1}, kLeaves);
            for (int k = 0; k < 3; ++k) b.cone({0, 1.2f + k * 1.3f, 0}, 1.7f - k * 0.45f, 2.2f, 8);
            break;
        }
        case TreeKind::Birch: {
            b.paint({0.95f, 0.94f, 0.9f, 1});
            b.frustum({}, 0.18f, 0.12f, 3.4f, 6);
            b.paint({0.15f, 0.15f, 0.15f, 1});
            for (int k = 0; k < 5; ++k) b.box({0.15f, 0.5f + k * 0.6f, 0}, {0.06f, 0.08f, 0.2f});
            b.paint({1.1f, 1.15f, 0.8f, 1}, kLeaves);
            b.sphere({lean, 3.9f, 0}, {1.2f, 1.8f, 1.2f}, 5, 8, true);
            break;
        }
        case TreeKind::Palm: {
            b.paint({1, 0.95f, 0.85f, 1}, kBark);
            Vec3 p{};
            for (int k = 0; k < 6; ++k) {
                // Each rod starts where the last one ended, so after six p is the top of the
                // trunk, 4.8 up and 0.54 to 0.9 along x. The fronds and nuts are placed from it.
                Vec3 q = p + Vec3{0.12f + lean * 0.2f, 0.8f, 0};
                b.rod(p, q, 0.2f - k * 0.015f, 6);
                p = q;
            }
            b.paint({0.9f, 1.05f, 0.8f, 1}, kLeaves);
            for (int k = 0; k < 7; ++k) {
                float a = k * 6.2831853f / 7;
                // Quat::euler takes degrees, hence the conversion. The box is 2.6 long with its
                // middle 1.3 out, so the frond begins at the trunk.
                b.push(p, Quat::euler(25, a * kRadToDeg, 0));
                b.box({0, -0.2f, 1.3f}, {0.5f, 0.06f, 2.6f});
                b.pop();
            }
            b.paint({0.5f, 0.35f, 0.2f, 1});
            b.sphere(p + Vec3{0, -0.25f, 0}, {0.35f, 0.3f, 0.35f}, 4, 6, true);
            break;
        }
    }
    return b.build("Tree");
}

MeshPtr blossomMesh(TreeKind kind) {
    MeshBuilder b;
    const Color colour = kind == TreeKind::Oak     ? Color{0.9f, 0.15f, 0.15f, 1}   // apples
                         : kind == TreeKind::Pine  ? Color{0.55f, 0.35f, 0.2f, 1}   // cones
                         : kind == TreeKind::Birch ? Color{1, 0.95f, 0.6f, 1}       // catkins
                                                   : Color{0.55f, 0.4f, 0.2f, 1};   // coconuts
    b.paint(colour);
    for (int k = 0; k < 6; ++k) {
        float a = k * 1.047f;
        b.sphere({std::cos(a) * 1.6f, (k % 2) * 0.5f, std::sin(a) * 1.6f}, {0.16f, 0.16f, 0.16f}, 3, 5, true);
    }
    return b.build("Blossom");
}

bool propIsFlat(PropKind k) {
    return k == PropKind::Water || k == PropKind::Flowerbed || k == PropKind::Asphalt || k == PropKind::Paving;
}

// The kinds listed here ignore the layout's size, because propMesh draws them mostly with fixed
// numbers; the two have to change together.
Vec3 propSize(const PropLayout& p) {
    switch (p.kind) {
        case PropKind::Bench: return {1.8f, 0.9f, 0.6f};
        case PropKind::Lamp: return {0.3f, 4, 0.3f};
        case PropKind::Bin: return {0.6f, 1, 0.6f};
        case PropKind::Boat: return {3, 1.5f, 8};
        case PropKind::Sandbags: return {3, 1, 1};
        case PropKind::Tent: return {4, 2.5f, 5};
        case PropKind::Tank: return {3.4f, 2.4f, 6.5f};
        default: return p.size;
    }
}

MeshPtr propMesh(const PropLayout& p) {
    const Vec3 s = propSize(p);
    MeshBuilder b;
    // The shapes below are laid out with the ground at y = 0. This lowers them by half the height
    // to put the origin in the middle: a bench 0.9 high goes down 0.45.
    b.push({0, propIsFlat(p.kind) ? 0.0f : -s.y / 2, 0});
    switch (p.kind) {
        case PropKind::Bench:
            b.paint({0.3f, 0.3f, 0.32f, 1});
            for (float x : {-0.75f, 0.75f}) b.box({x, 0.22f, 0}, {0.08f, 0.44f, 0.5f});
            b.paint({0.75f, 0.55f, 0.35f, 1}, kWood);
            b.box({0, 0.46f, 0}, {1.8f, 0.06f, 0.5f});
            b.box({0, 0.75f, -0.25f}, {1.8f, 0.3f, 0.06f});
            break;
        case PropKind::Lamp:
            b.paint({0.2f, 0.22f, 0.25f, 1});
            b.cylinder({}, 0.1f, 3.8f, 8);
            b.box({0, 3.8f, 0.25f}, {0.2f, 0.1f, 0.6f});
            b.paint({1, 0.95f, 0.75f, 1});
            b.sphere({0, 3.72f, 0.5f}, {0.16f, 0.14f, 0.16f}, 4, 6, true);
            break;
        case PropKind::Hedge:
            b.paint({0.8f, 0.95f, 0.75f, 1}, kLeaves);
            b.boxOnGround({0, s.y / 2, 0}, s);
            break;
        case PropKind::Bin:
            b.paint({0.2f, 0.45f, 0.3f, 1}, kMetal);
            b.frustum({}, 0.26f, 0.3f, 0.95f, 10);
            b.paint({0.15f, 0.3f, 0.2f, 1});
            b.cylinder({0, 0.95f, 0}, 0.32f, 0.06f, 10);
            break;
        case PropKind::Fence:
            b.paint(p.color, kMetal);
            b.boxOnGround({0, s.y / 2, 0}, s);
            b.paint(dim(p.color, 0.7f));
            b.box({0, s.y, 0}, {s.x + 0.1f, 0.1f, s.z + 0.1f});
            break;
        case PropKind::Container: {
            b.paint(p.color, kMetal);
            b.box({0, s.y / 2, 0}, s);
            b.paint(dim(p.color, 0.75f));
            // The door goes on the positive end of the longer side, x winning a tie. Half the
            // length plus 0.03, at 0.06 thick, sets it on the wall's face instead of inside.
            const bool alongX = s.x >= s.z;
            Vec3 door = alongX ? Vec3{s.x / 2 + 0.03f, s.y / 2, 0} : Vec3{0, s.y / 2, s.z / 2 + 0.03f};
            b.box(door, alongX ? Vec3{0.06f, s.y - 0.2f, s.z - 0.2f} : Vec3{s.x - 0.2f, s.y - 0.2f, 0.06f});
            break;
        }
        case PropKind::Boat:
            b.paint(p.color, kWood);
            b.frustum({0, 0, 0}, 1.2f, 1.5f, 0.9f, 8, true);
            // Stretching z by 2.6 turns a round tub into a hull: the top radius 1.4 becomes 3.64,
            // so it is 7.28 long, within the 8 of propSize.
            b.push({0, 0, 0}, Quat::identity(), {1, 1, 2.6f});
            b.frustum({0, 0, 0}, 1.0f, 1.4f, 1.0f, 10, true);
            b.pop();
            b.paint({0.95f, 0.95f, 0.95f, 1}, kPlaster);
            b.boxOnGround({0, 1.4f, -0.8f}, {1.6f, 0.9f, 2.0f});
            b.paint({1, 1, 1, 1}, kGlass);
            b.box({0, 1.5f, 0.25f}, {1.4f, 0.4f, 0.05f});
            break;
        case PropKind::Sandbags:
            b.paint({0.85f, 0.78f, 0.55f, 1}, kFabric);
            for (int row = 0; row < 2; ++row)
                for (int k = 0; k < 5 - row; ++k)
                    b.sphere({-1.2f + k * 0.6f + row * 0.3f, 0.22f + row * 0.4f, 0}, {0.34f, 0.2f, 0.45f}, 4, 7);
            break;
        case PropKind::Tent:
            b.paint({1, 1, 1, 1}, kCamouflage);
            b.gable({}, {s.x, s.y, s.z});
            b.paint({0.15f, 0.15f, 0.12f, 1});
            b.triangle({-0.6f, 0, s.z / 2 + 0.01f}, {0.6f, 0, s.z / 2 + 0.01f}, {0, 1.6f, s.z / 2 + 0.01f}, {0, 0, 1});
            break;
        case PropKind::Tank:
            b.paint({1, 1, 1, 1}, kCamouflage);
            b.box({0, 0.95f, 0}, {2.8f, 0.9f, 6.0f});
            b.boxOnGround({0, 1.7f, -0.4f}, {2.0f, 0.7f, 2.6f});
            b.rod({0, 1.75f, 0.6f}, {0, 1.9f, 4.0f}, 0.13f, 8);
            b.paint({0.2f, 0.2f, 0.18f, 1});
            for (float x : {-1.45f, 1.45f}) {
                b.box({x, 0.5f, 0}, {0.6f, 1.0f, 6.4f});
                for (int k = 0; k < 5; ++k) {
                    // Cylinders stand along y, so a quarter turn about z lays the wheel across the
                    // tank. The factor 1.02 lets its outer end show about 0.05 beyond the track.
                    b.push({x * 1.02f, 0.45f, -2.4f + k * 1.2f}, Quat::euler(0, 0, 90));
                    b.cylinder({0, -0.32f, 0}, 0.38f, 0.64f, 10);
                    b.pop();
                }
            }
            break;
        case PropKind::Pier:
            b.paint({1, 1, 1, 1}, kWood);
            b.box({0, s.y / 2, 0}, {s.x, 0.3f, s.z});
            b.paint({0.45f, 0.35f, 0.25f, 1}, kWood);
            // A pair of posts every 4 units, starting 0.2 in from the -z end: a pier 10 long gets
            // them at z = -4.8, -0.8 and 3.2. They reach above the deck.
            for (int k = 0; k <= static_cast<int>(s.z / 4); ++k)
                for (float x : {-s.x / 2 + 0.2f, s.x / 2 - 0.2f})
                    b.cylinder({x, -0.5f, -s.z / 2 + k * 4.0f + 0.2f}, 0.18f, s.y + 0.9f, 6);
            break;
        case PropKind::Asphalt:
        case PropKind::Paving:
            b.paint(Color::white(), p.kind == PropKind::Asphalt ? kAsphalt : kPaving);
            b.quad({-s.x / 2, 0, -s.z / 2}, {s.x / 2, 0, -s.z / 2}, {s.x / 2, 0, s.z / 2}, {-s.x / 2, 0, s.z / 2},
                   {0, 1, 0});
            break;
        case PropKind::Water:
            b.paint({1, 1, 1, 1}, kWater);
            b.quad({-s.x / 2, 0, -s.z / 2}, {s.x / 2, 0, -s.z / 2}, {s.x / 2, 0, s.z / 2}, {-s.x / 2, 0, s.z / 2},
                   {0, 1, 0});
            break;
        case PropKind::Flowerbed:
            b.paint({0.45f, 0.32f, 0.22f, 1}, kDirt);
            b.boxOnGround({0, 0.12f, 0}, {s.x, 0.24f, s.z});
            // Three flowers per square unit, so a 2 by 3 bed gets 18. The index is the hash seed,
            // so beds of equal size share one arrangement. The 0.3 taken off keeps flower centres
            // 0.15 inside the edge.
            for (int k = 0; k < static_cast<int>(s.x * s.z * 3); ++k) {
                float x = (hash01(k, 1) - 0.5f) * (s.x - 0.3f), z = (hash01(k, 2) - 0.5f) * (s.z - 0.3f);
                b.paint(k % 3 ? p.color : Color{0.95f, 0.95f, 0.9f, 1});
                b.sphere({x, 0.35f, z}, {0.12f, 0.1f, 0.12f}, 3, 5, true);
                b.paint({0.3f, 0.55f, 0.25f, 1});
                b.box({x, 0.27f, z}, {0.04f, 0.1f, 0.04f});
            }
            break;
    }
    b.pop();
    return b.build(std::string("Prop"));
}

MeshPtr crateMesh() {
    MeshBuilder b;
    b.paint({1, 0.95f, 0.85f, 1}, kWood);
    b.box({}, {0.92f, 0.92f, 0.92f});
    b.paint({0.6f, 0.42f, 0.25f, 1}, kWood);
    // The frame: edge battens proud of the faces.
    for (float a : {-0.46f, 0.46f})
        for (float c : {-0.46f, 0.46f}) {
            // Three battens for each of the four sign pairs make the twelve edges. Centred at 0.46
            // and 0.1 thick, they reach 0.51, past the faces at 0.46.
            b.box({a, 0, c}, {0.1f, 1.0f, 0.1f});
            b.box({a, c, 0}, {0.1f, 0.1f, 1.0f});
            b.box({0, a, c}, {1.0f, 0.1f, 0.1f});
        }
    return b.build("Crate");
}

MeshPtr fountainMesh() {
    MeshBuilder b;
    // Lowers the fountain by half of the basin's height of 1, not of the whole mesh, whose upper
    // water reaches 1.67 above the base.
    b.push({0, -0.5f, 0});
    b.paint({0.85f, 0.83f, 0.8f, 1}, kPaving);
    b.frustum({}, 1.6f, 1.5f, 0.7f, 14);
    b.paint({1, 1, 1, 1}, kWater);
    b.cylinder({0, 0.55f, 0}, 1.35f, 0.1f, 14);
    b.paint({0.85f, 0.83f, 0.8f, 1}, kConcrete);
    b.cylinder({}, 0.25f, 1.4f, 8);
    b.frustum({0, 1.4f, 0}, 0.25f, 0.65f, 0.25f, 10);
    b.paint({1, 1, 1, 1}, kWater);
    b.cylinder({0, 1.62f, 0}, 0.55f, 0.05f, 10);
    b.pop();
    return b.build("Fountain");
}

MeshPtr barrelMesh() {
    MeshBuilder b;
    b.push({0, -0.5f, 0});
    b.paint({0.85f, 0.15f, 0.1f, 1}, kMetal);
    b.cylinder({}, 0.42f, 1.0f, 12);
    b.paint({0.35f, 0.1f, 0.08f, 1});
    for (float y : {0.12f, 0.5f, 0.88f}) b.cylinder({0, y - 0.03f, 0}, 0.44f, 0.06f, 12, false);
    // A warning square on the front.
    b.paint({1, 0.85f, 0.1f, 1});
    b.box({0, 0.5f, 0.43f}, {0.3f, 0.3f, 0.02f});
    b.paint({0.1f, 0.1f, 0.1f, 1});
    // Its front is at z = 0.455, ahead of the square's 0.44, so the mark is not buried.
    b.box({0, 0.5f, 0.445f}, {0.08f, 0.18f, 0.02f});
    b.pop();
    return b.build("Barrel");
}

}  // namespace st
