/*
 * Builds house and shop meshes from boxes, roofs and thin panels. houseMesh() chooses a builder by
 * the lot's style and hands it the size, the wall colour and a Dice started from the seed; each
 * builder works with y = 0 at the ground, raises walls and roof, then takes four faces from
 * facesOf() and sets doors and windows on them through panel(). The paint stays in force until the
 * next paint(), so its order against the shapes matters. The Dice is one running sequence, so
 * adding or moving a draw changes every choice after it.
 */
#include "content/art/house_model.h"

#include <algorithm>
#include <cmath>

#include "content/art/surfaces.h"
#include "platform/media/mesh_builder.h"

namespace st {

namespace {

constexpr Color kTrim{0.96f, 0.96f, 0.94f, 1};
constexpr Color kFrameDark{0.3f, 0.25f, 0.2f, 1};
constexpr Color kDoorWood{0.62f, 0.4f, 0.25f, 1};

// Small deterministic variety per lot.
struct Dice {
    std::uint32_t state;
    float next() {
        // Unsigned arithmetic wraps round by definition, so the sequence is the same on every
        // platform.
        state = state * 1664525u + 1013904223u;
        // Uses bits 8 to 23 of the state, which gives a value from 0 to 1 with both ends possible.
        return static_cast<float>((state >> 8) & 0xFFFF) / 65535.0f;
    }
    bool chance(float p) { return next() < p; }
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        // With four items, 0.6 gives 2.4 and so item 2. A draw of exactly 1 would give index 4,
        // past the end, and is held at 3.
        return items[std::min<std::size_t>(N - 1, static_cast<std::size_t>(next() * N))];
    }
};

// One wall of the house seen from outside: `mid` is the middle of its
// bottom edge, `right` runs along it, `out` points away from the house.
struct Face {
    Vec3 mid, right, out;
    float width;
    Vec3 at(float along, float up, float proud = 0) const {
        return mid + right * along + Vec3{0, up, 0} + out * proud;
    }
};

// Four faces of a w x d footprint centred on the origin; front (+z) first.
void facesOf(float w, float d, Face faces[4]) {
    // Callers rely on this order: 0 is the front with the door, 2 the back, 1 and 3 the sides at
    // +x and -x. The width is w for the first pair and d for the second.
    faces[0] = {{0, 0, d / 2}, {1, 0, 0}, {0, 0, 1}, w};
    faces[1] = {{w / 2, 0, 0}, {0, 0, -1}, {1, 0, 0}, d};
    faces[2] = {{0, 0, -d / 2}, {-1, 0, 0}, {0, 0, -1}, w};
    faces[3] = {{-w / 2, 0, 0}, {0, 0, 1}, {-1, 0, 0}, d};
}

// A panel standing proud of a face: its centre `along` the face and `up`
// from the ground, `size` across, up and out.
void panel(MeshBuilder& b, const Face& f, float along, float up, float width, float height, float depth) {
    // Half the depth outwards puts the panel's back on the wall. Panels on one spot are therefore
    // layered by depth alone: the deeper one covers the shallower one.
    Vec3 c = f.at(along, up, depth / 2);
    // The front and back run along x and the sides along z, so width and depth swap axes. The
    // absolute value is needed because the back's right points to -x.
    Vec3 size = std::fabs(f.right.x) > 0.5f ? Vec3{width, height, depth} : Vec3{depth, height, width};
    b.box(c, size);
}

void window(MeshBuilder& b, const Face& f, float along, float up, float w, float h, Color frame, bool shutters,
            Color shutterColour) {
    b.paint(frame);
    // The frame is 0.12 larger than the glass on every side but 0.02 less deep, so only its rim
    // remains visible around the pane.
    panel(b, f, along, up, w + 0.24f, h + 0.24f, 0.08f);
    b.paint(Color::white(), kGlass);
    panel(b, f, along, up, w, h, 0.1f);
    b.paint(frame);
    panel(b, f, along, up - h / 2 - 0.1f, w + 0.4f, 0.1f, 0.2f);  // the sill
    if (shutters) {
        b.paint(shutterColour, kWood);
        // A shutter covers from w/2 + 0.14 to w/2 + 0.5, just clear of the frame's edge at w/2 +
        // 0.12. The whole window is then w + 1 wide, which the column spacing has to leave room
        // for.
        panel(b, f, along - w / 2 - 0.32f, up, 0.36f, h + 0.1f, 0.1f);
        panel(b, f, along + w / 2 + 0.32f, up, 0.36f, h + 0.1f, 0.1f);
    }
}

void door(MeshBuilder& b, const Face& f, float along, float w, float h, Color colour) {
    b.paint(kTrim);
    // Depths grow from the frame (0.08) over the leaf (0.12) and the handle (0.2) to the step
    // (0.5), so each stands out in front of the one before.
    panel(b, f, along, h / 2 + 0.06f, w + 0.3f, h + 0.15f, 0.08f);
    b.paint(colour, kWood);
    panel(b, f, along, h / 2, w, h, 0.12f);
    b.paint({0.85f, 0.75f, 0.3f, 1});
    panel(b, f, along + w * 0.3f, h * 0.48f, 0.08f, 0.08f, 0.2f);  // the handle
    b.paint({0.6f, 0.6f, 0.58f, 1}, kConcrete);
    panel(b, f, along, 0.08f, w + 0.6f, 0.16f, 0.5f);  // the step
}

// Rows of windows on a face, `floors` of them between `bottom` and `top`.
void windowRows(MeshBuilder& b, const Face& f, float bottom, float top, int floors, float spacing, float w, float h,
                Color frame, bool shutters, Color shutterColour, float skipAlong = 1e9f, float skipWidth = 0) {
    // As many columns as fit with 0.8 of the wall left over, and at least one: a face 10 wide at a
    // spacing of 2.4 gives 9.2 / 2.4 = 3.83, so 3 columns.
    const int cols = std::max(1, static_cast<int>((f.width - 0.8f) / spacing));
    // The caller must pass at least one floor, as this divides by it.
    const float storey = (top - bottom) / floors;
    for (int floor = 0; floor < floors; ++floor)
        for (int c = 0; c < cols; ++c) {
            // Centres the columns on the face: three at a spacing of 2.4 stand at -2.4, 0 and 2.4.
            float along = (c - (cols - 1) / 2.0f) * spacing;
            // Leaves room for a door on the lowest floor only. The default of 1e9 is far from any
            // column, so nothing is left out.
            if (floor == 0 && std::fabs(along - skipAlong) < skipWidth) continue;
            window(b, f, along, bottom + storey * (floor + 0.55f), w, h, frame, shutters, shutterColour);
        }
}

void chimney(MeshBuilder& b, Vec3 at, float height) {
    b.paint({0.75f, 0.72f, 0.7f, 1}, kBrick);
    b.boxOnGround(at + Vec3{0, height / 2, 0}, {0.7f, height, 0.7f});
    b.paint({0.35f, 0.33f, 0.32f, 1});
    b.box(at + Vec3{0, height + 0.06f, 0}, {0.85f, 0.12f, 0.85f});
}

// Walls with a pitched roof, windows with shutters and a door in front.
void cottage(MeshBuilder& b, Vec3 s, Color wall, Dice& d) {
    const float wallH = s.y * 0.55f, roofH = s.y - wallH;
    b.paint(wall, kPlaster);
    b.boxOnGround({0, wallH / 2, 0}, {s.x, wallH, s.z});
    b.paint({0.55f, 0.52f, 0.5f, 1}, kConcrete);
    b.boxOnGround({0, 0.2f, 0}, {s.x + 0.1f, 0.4f, s.z + 0.1f});  // the plinth
    // The ridge follows the longer side of the house.
    const bool ridgeAlongZ = s.z > s.x;
    b.paint(Color::white(), d.chance(0.75f) ? kRoofTiles : kSlate);
    const float over = 0.45f;
    if (ridgeAlongZ) {
        b.gable({0, wallH, 0}, {s.x + 2 * over, roofH, s.z + 2 * over});
    } else {
        // A gable's ridge lies along z, so for a wide house it is turned a quarter, and its x and
        // z sizes are swapped to match.
        b.push({0, wallH, 0}, Quat::euler(0, 90, 0));
        b.gable({}, {s.z + 2 * over, roofH, s.x + 2 * over});
        b.pop();
    }
    b.paint(wall, kPlaster);  // the gable ends, set in under the eaves
    if (ridgeAlongZ) {
        b.gable({0, wallH, 0}, {s.x, roofH * 0.96f, s.z});
    } else {
        b.push({0, wallH, 0}, Quat::euler(0, 90, 0));
        b.gable({}, {s.z, roofH * 0.96f, s.x});
        b.pop();
    }
    Face f[4];
    facesOf(s.x, s.z, f);
    const Color shutterColours[] = {{0.25f, 0.5f, 0.3f, 1}, {0.2f, 0.35f, 0.6f, 1}, {0.6f, 0.2f, 0.2f, 1},
                                    {0.35f, 0.25f, 0.2f, 1}};
    const Color shutters = d.pick(shutterColours);
    const bool withShutters = d.chance(0.7f);
    // Keeps the door's centre 1.5 away from the corners: on a front 8 wide it lies between -2.5
    // and 2.5.
    const float doorAlong = (d.next() - 0.5f) * (s.x - 3);
    door(b, f[0], doorAlong, 1.1f, 2.1f, d.pick(shutterColours));
    // Only the front is told where the door is; there, windows whose centre is nearer than 1.4 to
    // it are dropped.
    for (int k = 0; k < 4; ++k)
        windowRows(b, f[k], 0.4f, wallH, 1, 2.4f, 1.0f, 1.1f, kTrim, withShutters, shutters, k == 0 ? doorAlong : 1e9f,
                   1.4f);
    // Tall enough to clear the ridge: a cottage 6 high has roofH = 2.7, so the chimney is 3.165
    // high and ends 0.465 above the ridge, before its cap.
    if (d.chance(0.7f)) chimney(b, {s.x * 0.25f, wallH, -s.z * 0.2f}, roofH * 0.95f + 0.6f);
}

// Narrow and tall: storeys of windows, a cornice, a slate roof.
void townhouse(MeshBuilder& b, Vec3 s, Color wall, Dice& d) {
    // The roof takes a fifth of the height but no more than 2.2: a house 9 high gets 1.8, one 12
    // high gets 2.2 and walls of 9.8.
    const float roofH = std::min(2.2f, s.y * 0.2f), wallH = s.y - roofH;
    const bool brickWalls = d.chance(0.5f);
    // Brick walls leave the lot's colour out; only plaster takes it.
    b.paint(brickWalls ? Color{1, 1, 1, 1} : wall, brickWalls ? kBrick : kPlaster);
    b.boxOnGround({0, wallH / 2, 0}, {s.x, wallH, s.z});
    b.paint(kTrim, kPlaster);
    b.box({0, wallH - 0.15f, 0}, {s.x + 0.4f, 0.3f, s.z + 0.4f});  // the cornice
    b.box({0, 0.25f, 0}, {s.x + 0.12f, 0.5f, s.z + 0.12f});
    b.paint(Color::white(), kSlate);
    // The ridge runs along x, parallel to the front, whatever the proportions. The z size comes
    // first because the gable is turned.
    b.push({0, wallH, 0}, Quat::euler(0, 90, 0));
    b.gable({}, {s.z + 0.5f, roofH, s.x + 0.3f});
    b.pop();
    Face f[4];
    facesOf(s.x, s.z, f);
    // About 3 of wall height per storey and at least two storeys: walls of 9.8 give 3 floors.
    const int floors = std::max(2, static_cast<int>(wallH / 3));
    door(b, f[0], 0, 1.2f, 2.3f, d.chance(0.5f) ? Color{0.15f, 0.25f, 0.45f, 1} : Color{0.45f, 0.15f, 0.15f, 1});
    windowRows(b, f[0], 0.3f, wallH, floors, 2.0f, 1.0f, 1.5f, kTrim, false, kTrim, 0, 1.3f);
    windowRows(b, f[2], 0.3f, wallH, floors, 2.0f, 1.0f, 1.5f, kTrim, false, kTrim);
    windowRows(b, f[1], 0.3f, wallH, floors, 3.0f, 0.9f, 1.4f, kTrim, false, kTrim);
    windowRows(b, f[3], 0.3f, wallH, floors, 3.0f, 0.9f, 1.4f, kTrim, false, kTrim);
    chimney(b, {s.x * 0.3f, wallH, 0}, roofH + 0.8f);
}

// A city block: a shop floor, storeys of windows, a flat roof with a parapet.
void block(MeshBuilder& b, Vec3 s, Color wall, Dice& d) {
    b.paint(wall, d.chance(0.3f) ? kBrick : kPlaster);
    // A second draw that can replace the paint before anything is drawn with it. White brick comes
    // up in 30% of cases, brick in the lot's colour in 0.7 * 0.3 = 21%, and plaster in the other
    // 49%.
    if (d.chance(0.3f)) b.paint(Color::white(), kBrick);
    b.boxOnGround({0, s.y / 2, 0}, {s.x, s.y, s.z});
    b.paint({0.5f, 0.5f, 0.52f, 1}, kConcrete);
    // The parapet starts at s.y and the lift house rises to s.y + 2, so a block is drawn higher
    // than its lot's size.
    b.box({0, s.y + 0.3f, 0}, {s.x + 0.2f, 0.6f, s.z + 0.2f});       // the parapet
    b.box({0, 3.2f, 0}, {s.x + 0.3f, 0.4f, s.z + 0.3f});              // above the shop floor
    b.paint({0.7f, 0.7f, 0.7f, 1}, kMetal);
    b.boxOnGround({s.x * 0.2f, s.y + 1.0f, -s.z * 0.15f}, {2.5f, 2.0f, 2.0f});  // the lift house on the roof
    Face f[4];
    facesOf(s.x, s.z, f);
    const Color awnings[] = {{0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.5f, 0.3f, 1}, {0.2f, 0.35f, 0.7f, 1}, {0.9f, 0.6f, 0.1f, 1}};
    for (int k = 0; k < 4; ++k) {
        // Storeys are counted above the shop floor, whose ledge ends at 3.4. A block 12 high gives
        // 8.6 / 3 = 2.87, so 2 floors of 4.3 each.
        const int floors = std::max(1, static_cast<int>((s.y - 3.4f) / 3));
        windowRows(b, f[k], 3.4f, s.y, floors, 2.2f, 1.2f, 1.5f, {0.35f, 0.35f, 0.38f, 1}, false, kTrim);
        // Shop windows under an awning on the street sides.
        if (k == 0 || k == 2) {
            // Spans from -0.425 to -0.075 of the width, which leaves the other half of the front
            // to the door at 0.25.
            window(b, f[k], -f[k].width * 0.25f, 1.5f, f[k].width * 0.35f, 2.0f, {0.2f, 0.2f, 0.22f, 1}, false, kTrim);
            // Drawn once per street side, so front and back may have awnings of different colours.
            b.paint(d.pick(awnings), kFabric);
            panel(b, f[k], -f[k].width * 0.25f, 2.85f, f[k].width * 0.4f, 0.25f, 1.2f);
        }
    }
    door(b, f[0], f[0].width * 0.25f, 1.6f, 2.5f, {0.3f, 0.3f, 0.32f, 1});
}

// Wide and low: a hipped tiled roof, big windows, a porch on columns.
void villa(MeshBuilder& b, Vec3 s, Color wall, Dice& d) {
    const float wallH = s.y * 0.6f, roofH = s.y - wallH;
    b.paint(wall, kPlaster);
    b.boxOnGround({0, wallH / 2, 0}, {s.x, wallH, s.z});
    b.paint(Color::white(), d.chance(0.6f) ? kRoofTiles : kSlate);
    b.hip({0, wallH, 0}, {s.x + 1.0f, roofH, s.z + 1.0f}, s.x * 0.35f);
    Face f[4];
    facesOf(s.x, s.z, f);
    door(b, f[0], 0, 1.4f, 2.3f, {0.45f, 0.3f, 0.2f, 1});
    for (int k = 0; k < 4; ++k) windowRows(b, f[k], 0.3f, wallH, 1, 3.0f, 1.6f, 1.6f, kTrim, false, kTrim, 0, 2.0f);
    // The porch roof on two columns.
    b.paint(kTrim, kPlaster);
    // The columns are 2.7 high and end at the underside of the porch roof, which lies between 2.7
    // and 2.9.
    for (float x : {-1.6f, 1.6f}) b.cylinder(f[0].at(x, 0, 1.8f), 0.15f, 2.7f, 8);
    b.paint({0.85f, 0.85f, 0.82f, 1}, kConcrete);
    // Reaches from 0.1 inside the wall to 2.1 in front of it, so no gap shows at the wall and the
    // columns at 1.8 stand under it.
    b.box(f[0].at(0, 2.8f, 1.0f), {4.2f, 0.2f, 2.2f});
    b.box(f[0].at(0, 0.1f, 1.0f), {4.2f, 0.2f, 2.2f});
}

// Corrugated walls and roof, a roller door, a row of high windows.
void warehouse(MeshBuilder& b, Vec3 s, Color wall, Dice&) {
    const float wallH = s.y * 0.78f, roofH = s.y - wallH;
    b.paint(wall, kMetal);
    b.boxOnGround({0, wallH / 2, 0}, {s.x, wallH, s.z});
    b.paint({0.6f, 0.62f, 0.65f, 1}, kMetal);
    b.push({0, wallH, 0}, Quat::euler(0, 90, 0));
    b.gable({}, {s.z + 0.6f, roofH, s.x + 0.6f});
    b.pop();
    b.paint(wall, kMetal);
    b.push({0, wallH, 0}, Quat::euler(0, 90, 0));
    // The same gable without the overhang and slightly lower, so that it stays beneath the roof
    // and closes the ends in the wall's colour.
    b.gable({}, {s.z, roofH * 0.97f, s.x});
    b.pop();
    Face f[4];
    facesOf(s.x, s.z, f);
    b.paint({0.75f, 0.7f, 0.3f, 1}, kMetal);
    // Its centre is at half its height, so the door stands on the ground and reaches up to 4.8.
    panel(b, f[0], -s.x * 0.2f, 2.4f, 4.5f, 4.8f, 0.15f);  // the roller door
    b.paint({0.9f, 0.75f, 0.1f, 1});
    panel(b, f[0], -s.x * 0.2f, 4.9f, 5.0f, 0.25f, 0.2f);
    door(b, f[0], s.x * 0.25f, 1.1f, 2.2f, {0.3f, 0.35f, 0.4f, 1});
    for (int k = 0; k < 4; ++k)
        windowRows(b, f[k], wallH - 1.8f, wallH - 0.3f, 1, 3.5f, 2.0f, 0.8f, {0.3f, 0.3f, 0.3f, 1}, false, kTrim);
}

// A small wooden hut with its gable over the door and one window on the +x side. Like the
// warehouse, the barracks and the hangar it draws nothing from the Dice, so the seed does not
// alter it.
void shed(MeshBuilder& b, Vec3 s, Color wall, Dice&) {
    const float wallH = s.y * 0.65f, roofH = s.y - wallH;
    b.paint(wall, kWood);
    b.boxOnGround({0, wallH / 2, 0}, {s.x, wallH, s.z});
    b.paint({0.5f, 0.4f, 0.3f, 1}, kWood);
    b.gable({0, wallH, 0}, {s.x + 0.5f, roofH, s.z + 0.4f});
    b.paint(wall, kWood);
    b.gable({0, wallH, 0}, {s.x, roofH * 0.95f, s.z});
    Face f[4];
    facesOf(s.x, s.z, f);
    door(b, f[0], 0, 1.0f, 1.9f, {0.45f, 0.32f, 0.22f, 1});
    window(b, f[1], 0, 1.4f, 0.7f, 0.6f, kTrim, false, kTrim);
}

// A long hut: low metal roof, a row of windows, a door in the middle.
void barracks(MeshBuilder& b, Vec3 s, Color wall, Dice&) {
    const float wallH = s.y * 0.7f, roofH = s.y - wallH;
    b.paint(wall, kPlaster);
    b.boxOnGround({0, wallH / 2, 0}, {s.x, wallH, s.z});
    b.paint({0.42f, 0.45f, 0.38f, 1}, kMetal);
    b.push({0, wallH, 0}, Quat::euler(0, 90, 0));
    b.gable({}, {s.z + 0.8f, roofH, s.x + 0.6f});
    b.pop();
    b.paint(wall, kPlaster);
    b.push({0, wallH, 0}, Quat::euler(0, 90, 0));
    b.gable({}, {s.z, roofH * 0.95f, s.x});
    b.pop();
    Face f[4];
    facesOf(s.x, s.z, f);
    door(b, f[0], 0, 1.2f, 2.1f, {0.35f, 0.38f, 0.3f, 1});
    // Windows nearer than 1.5 to the middle make way for the door. The back row needs no gap, and
    // the short ends get no windows.
    windowRows(b, f[0], 0.4f, wallH, 1, 2.6f, 1.1f, 1.0f, {0.3f, 0.32f, 0.26f, 1}, false, kTrim, 0, 1.5f);
    windowRows(b, f[2], 0.4f, wallH, 1, 2.6f, 1.1f, 1.0f, {0.3f, 0.32f, 0.26f, 1}, false, kTrim);
    b.paint({0.25f, 0.27f, 0.2f, 1}, kFabric);
    panel(b, f[0], 0, 2.5f, 2.2f, 0.15f, 1.0f);  // a canopy over the door
}

// A round roof of metal over a huge door.
void hangar(MeshBuilder& b, Vec3 s, Color wall, Dice&) {
    const float wallH = s.y * 0.35f, archH = s.y - wallH;
    b.paint(wall, kMetal);
    b.boxOnGround({0, wallH / 2, 0}, {s.x, wallH, s.z});
    const int steps = 10;
    for (int i = 0; i < steps; ++i) {
        // Ten steps of 18 degrees follow half an ellipse from the -x wall over the top to the +x
        // wall. At 90 degrees x is 0 and y is wallH + archH, which is the full height s.y.
        float a0 = 3.14159265f * i / steps, a1 = 3.14159265f * (i + 1) / steps;
        float x0 = -std::cos(a0) * s.x / 2, y0 = wallH + std::sin(a0) * archH;
        float x1 = -std::cos(a1) * s.x / 2, y1 = wallH + std::sin(a1) * archH;
        // The strip's middle seen from the centre of the arch, which points outwards from the
        // roof.
        Vec3 out{(x0 + x1) / 2, (y0 + y1) / 2 - wallH, 0};
        b.quad({x0, y0, -s.z / 2}, {x1, y1, -s.z / 2}, {x1, y1, s.z / 2}, {x0, y0, s.z / 2}, out);
        // These triangles fan out from the middle of the wall's top edge and together close the
        // arch at both ends.
        b.triangle({0, wallH, s.z / 2}, {x0, y0, s.z / 2}, {x1, y1, s.z / 2}, {0, 0, 1});
        b.triangle({0, wallH, -s.z / 2}, {x0, y0, -s.z / 2}, {x1, y1, -s.z / 2}, {0, 0, -1});
    }
    Face f[4];
    facesOf(s.x, s.z, f);
    b.paint({0.4f, 0.42f, 0.38f, 1}, kMetal);
    // Higher than the side walls, so it reaches into the arch: its top is at 0.71 of s.y, while at
    // its corners, 0.35 of s.x from the middle, the arch is at 0.35 + 0.65 * 0.714 = 0.81 of s.y.
    panel(b, f[0], 0, s.y * 0.36f, s.x * 0.7f, s.y * 0.7f, 0.2f);  // the great door
    b.paint({0.9f, 0.8f, 0.1f, 1});
    panel(b, f[0], 0, 0.3f, s.x * 0.72f, 0.3f, 0.3f);
}

// A tall square tower with a spire: a church tower, a watch tower, a chimney stack.
void tower(MeshBuilder& b, Vec3 s, Color wall, Dice& d) {
    // The spire takes 30% of the height, at most 6: a tower 15 high gets 4.5, one 25 high gets 6
    // on a shaft of 19.
    const float spire = std::min(6.0f, s.y * 0.3f), shaft = s.y - spire;
    b.paint(wall, d.chance(0.5f) ? kBrick : kPlaster);
    b.boxOnGround({0, shaft / 2, 0}, {s.x, shaft, s.z});
    b.paint(kTrim, kPlaster);
    b.box({0, shaft - 0.2f, 0}, {s.x + 0.5f, 0.4f, s.z + 0.5f});
    b.box({0, shaft * 0.5f, 0}, {s.x + 0.25f, 0.3f, s.z + 0.25f});
    b.paint(Color::white(), kSlate);
    b.hip({0, shaft, 0}, {s.x + 0.3f, spire, s.z + 0.3f}, 0);
    b.paint({0.85f, 0.7f, 0.2f, 1});
    b.sphere({0, shaft + spire + 0.25f, 0}, {0.25f, 0.25f, 0.25f}, 6, 8, true);
    Face f[4];
    facesOf(s.x, s.z, f);
    door(b, f[0], 0, 1.3f, 2.6f, {0.4f, 0.25f, 0.15f, 1});
    for (int k = 0; k < 4; ++k) {
        window(b, f[k], 0, shaft - 2.0f, 1.2f, 1.8f, {0.3f, 0.25f, 0.2f, 1}, false, kTrim);  // the belfry
        b.paint({0.95f, 0.95f, 0.9f, 1});
        panel(b, f[k], 0, shaft * 0.68f, 1.6f, 1.6f, 0.1f);  // the clock face
        b.paint({0.15f, 0.15f, 0.15f, 1});
        // Deeper than the clock face by 0.04, so the hand stands in front of it.
        panel(b, f[k], 0.25f, shaft * 0.68f + 0.2f, 0.1f, 0.6f, 0.14f);
    }
}

}  // namespace

// Makes the mesh from the lot and the seed alone, so the same pair gives the same house each time.
MeshPtr houseMesh(const HouseLot& lot, std::uint32_t seed) {
    MeshBuilder b;
    // The multiplication wraps round and sets neighbouring seeds far apart, so that houses
    // numbered in a row do not start alike.
    Dice d{seed * 2654435761u + 12345u};
    // One draw is thrown away before the builder makes its choices; without it every seeded choice
    // would shift by one.
    d.next();
    const Vec3 s = lot.size;
    // Puts the origin at half the height, so the house has to be placed that far above the ground.
    b.push({0, -s.y / 2, 0});
    switch (lot.style) {
        case HouseStyle::Cottage: cottage(b, s, lot.wall, d); break;
        case HouseStyle::Townhouse: townhouse(b, s, lot.wall, d); break;
        case HouseStyle::Block: block(b, s, lot.wall, d); break;
        case HouseStyle::Villa: villa(b, s, lot.wall, d); break;
        case HouseStyle::Warehouse: warehouse(b, s, lot.wall, d); break;
        case HouseStyle::Shed: shed(b, s, lot.wall, d); break;
        case HouseStyle::Barracks: barracks(b, s, lot.wall, d); break;
        case HouseStyle::Hangar: hangar(b, s, lot.wall, d); break;
        case HouseStyle::Tower: tower(b, s, lot.wall, d); break;
    }
    b.pop();
    return b.build("House");
}

// Uses no Dice: shops of the same size look the same. As with the houses, the origin lies at half
// the height.
MeshPtr shopMesh(Vec3 s) {
    MeshBuilder b;
    b.push({0, -s.y / 2, 0});
    b.paint({0.95f, 0.9f, 0.75f, 1}, kPlaster);
    b.boxOnGround({0, s.y / 2, 0}, s);
    b.paint({0.8f, 0.25f, 0.2f, 1});
    b.box({0, s.y + 0.15f, 0}, {s.x + 0.3f, 0.3f, s.z + 0.3f});
    Face f[4];
    facesOf(s.x, s.z, f);
    window(b, f[0], -s.x * 0.22f, 1.5f, s.x * 0.35f, 1.9f, {0.25f, 0.2f, 0.15f, 1}, false, kTrim);
    window(b, f[0], s.x * 0.3f, 1.5f, s.x * 0.25f, 1.9f, {0.25f, 0.2f, 0.15f, 1}, false, kTrim);
    door(b, f[0], s.x * 0.02f, 1.3f, 2.3f, {0.2f, 0.45f, 0.3f, 1});
    // A striped awning and the sign board above it.
    for (int k = 0; k < 8; ++k) {
        b.paint(k % 2 ? Color{0.95f, 0.95f, 0.92f, 1} : Color{0.85f, 0.2f, 0.2f, 1}, kFabric);
        // Eight stripes, each an eighth of the front, lie edge to edge from corner to corner, with
        // red for even k and off-white for odd.
        panel(b, f[0], -s.x / 2 + s.x * (k + 0.5f) / 8, 2.9f, s.x / 8, 0.3f, 1.4f);
    }
    b.paint({0.2f, 0.35f, 0.65f, 1}, kWood);
    panel(b, f[0], 0, s.y - 0.5f, s.x * 0.6f, 0.8f, 0.2f);
    b.paint({1, 0.85f, 0.2f, 1});
    // Four yellow blocks in place of lettering, 0.06 deeper than the board so that they stand out
    // from it.
    for (int k = 0; k < 4; ++k) panel(b, f[0], -s.x * 0.2f + k * s.x * 0.13f, s.y - 0.5f, 0.45f, 0.5f, 0.26f);
    b.pop();
    return b.build("Shop");
}

}  // namespace st
