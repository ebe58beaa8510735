/*
 * Paints the tileable-looking materials of the game, such as brick, fur and water, as square
 * pictures made from seeded noise. Each painter makes a TextureCanvas, fills it by computing a
 * colour for every pixel, and hands the pixels over as a texture. Nothing here is random at run
 * time: the same seed and salt give the same picture on every run. defineSurfaces ties each
 * painter to its surface id, name and size in the engine's surface library.
 */
#include "content/art/surfaces.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/engine.h"
#include "platform/media/surface_library.h"

namespace st {

namespace {

// Width and height of every picture. The painters divide it into 4, 8 or 16 equal parts, so
// another size should stay a multiple of 16 for the patterns to meet at the edges.
constexpr int kSize = 256;

// A picture being painted, with noise that wraps at its edges so it repeats
// without a seam.
class TextureCanvas {
public:
    explicit TextureCanvas(std::uint32_t seed) : seed_(seed), rgba_(kSize * kSize * 4, 255) {}

    void set(int x, int y, Color c) {
        // Positions outside the picture come back in on the other side, negative ones included: -1
        // becomes 255.
        x = ((x % kSize) + kSize) % kSize;
        y = ((y % kSize) + kSize) % kSize;
        std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * kSize + x) * 4];
        Color k = c.clamped();
        // Adding 0.5 before the cut to an integer rounds to the nearest value; the clamp
        // beforehand keeps the result within a byte.
        p[0] = static_cast<std::uint8_t>(k.r * 255 + 0.5f);
        p[1] = static_cast<std::uint8_t>(k.g * 255 + 0.5f);
        p[2] = static_cast<std::uint8_t>(k.b * 255 + 0.5f);
        p[3] = 255;
    }
    Color get(int x, int y) const {
        x = ((x % kSize) + kSize) % kSize;
        y = ((y % kSize) + kSize) % kSize;
        const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * kSize + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    template <class F>
    void fill(F&& colourAt) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) set(x, y, colourAt(static_cast<float>(x), static_cast<float>(y)));
    }

    // Hash of a lattice point, 0..1.
    float hash(int x, int y, int salt = 0) const {
        // Unsigned arithmetic wraps on overflow by definition, so the large products are well
        // behaved and negative coordinates are fine. The salt gives independent patterns from one
        // seed.
        std::uint32_t h = seed_ * 374761393u + static_cast<std::uint32_t>(x) * 668265263u +
                          static_cast<std::uint32_t>(y) * 2246822519u + static_cast<std::uint32_t>(salt) * 3266489917u;
        h = (h ^ (h >> 13)) * 1274126177u;
        // Keeps 24 bits and divides by their largest value, so both 0 and 1 can occur.
        return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777215.0f;
    }
    // Smooth value noise with `cells` cells across the picture, wrapping.
    float noise(float x, float y, int cells, int salt = 0) const {
        float fx = x * cells / kSize, fy = y * cells / kSize;
        int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        float tx = fx - x0, ty = fy - y0;
        // Eases the position within the cell so that the slope is 0 at each lattice point; a
        // straight blend would show the grid as creases.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        // Lattice points wrap at the number of cells. With 8 cells, x = 250 falls in cell 7, whose
        // right neighbour is 8 and so 0, the one the picture starts with. This joins the edges
        // only when a coordinate runs over the full width; callers that scale x or y stretch the
        // noise instead.
        auto at = [&](int i, int j) { return hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, salt); };
        float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    }
    // Several octaves, 0..1.
    float fbm(float x, float y, int cells, int octaves, int salt = 0) const {
        float sum = 0, weight = 0.5f, total = 0;
        for (int o = 0; o < octaves; ++o) {
            // Each octave has twice the cells and half the weight of the one before. It also takes
            // the next salt, so two calls on one canvas share layers if their salts are closer
            // than their octave counts.
            sum += noise(x, y, cells << o, salt + o) * weight;
            total += weight;
            weight *= 0.5f;
        }
        // Dividing by the weights used, 0.9375 for four octaves, keeps the result within 0..1 for
        // any number of them. octaves must be at least 1.
        return sum / total;
    }

    TexturePtr picture(const char* name) {
        auto t = std::make_shared<Texture>();
        t->name = name;
        t->width = t->height = kSize;
        // The pixels are moved out, not copied, so this has to be the last call on a canvas.
        t->rgba = std::move(rgba_);
        return t;
    }

private:
    std::uint32_t seed_;
    std::vector<std::uint8_t> rgba_;
};


TexturePtr plaster() {
    TextureCanvas c(1);
    c.fill([&](float x, float y) {
        float n = c.fbm(x, y, 8, 4);
        // About 3 pixels in 100 come out a tenth darker, as fine pits.
        float speck = c.hash(static_cast<int>(x), static_cast<int>(y), 9) > 0.97f ? 0.9f : 1.0f;
        return shade({0.96f, 0.95f, 0.93f}, (0.86f + 0.14f * n) * speck);
    });
    return c.picture("plaster");
}

// Rows of bricks in running bond, each with its own tone, in pale mortar.
TexturePtr brick() {
    TextureCanvas c(2);
    const int rows = 8, perRow = 4, mortar = 3;
    const int bh = kSize / rows, bw = kSize / perRow;
    c.fill([&](float x, float y) {
        int row = static_cast<int>(y) / bh;
        // Odd rows are shifted by half a brick, 32 pixels.
        int shifted = static_cast<int>(x) + (row % 2) * bw / 2;
        int col = shifted / bw;
        int inX = shifted % bw, inY = static_cast<int>(y) % bh;
        if (inX < mortar || inY < mortar) return shade({0.82f, 0.8f, 0.74f}, 0.9f + 0.1f * c.noise(x, y, 32));
        // A brick cut by the right edge goes on at the left. In odd rows the column reaches 4
        // there, and the remainder turns it into 0, so both halves get the same tone.
        float tone = 0.8f + 0.25f * c.hash(col % perRow, row, 3);
        float grit = 0.9f + 0.1f * c.fbm(x, y, 32, 2, 4);
        return shade({0.72f, 0.3f, 0.2f}, tone * grit);
    });
    return c.picture("brick");
}

// Rounded clay tiles in overlapping rows; the shadow under each row's edge.
TexturePtr roofTiles(Color clay, std::uint32_t seed, const char* name, bool scalloped) {
    TextureCanvas c(seed);
    const int rows = 8, perRow = 8;
    const float rh = static_cast<float>(kSize) / rows, tw = static_cast<float>(kSize) / perRow;
    c.fill([&](float x, float y) {
        int row = static_cast<int>(y / rh);
        float off = (row % 2) * tw / 2;
        float u = std::fmod(x + off, tw) / tw;  // 0..1 across a tile
        float v = std::fmod(y, rh) / rh;        // 0 top .. 1 bottom of the row
        int col = static_cast<int>((x + off) / tw);
        // The lower edge of a tile as a share of the row's height. Scalloped tiles follow a half
        // ellipse, from 0.75 at the sides to 1 in the middle; the others end straight at 0.85.
        float edge = scalloped ? 0.75f + 0.25f * std::sqrt(std::max(0.0f, 1 - (2 * u - 1) * (2 * u - 1))) : 0.85f;
        // Brightest at the top of the row and darker towards the bottom, with a small random tone
        // for each tile. The remainder again matches the halves of a tile cut by the picture's
        // edge.
        float k = 0.75f + 0.3f * (1 - v) + 0.1f * c.hash(col % perRow, row, 5);
        if (v > edge) k *= 0.55f;                   // the shadow of the row below
        if (u < 0.04f || u > 0.96f) k *= 0.8f;      // gaps between tiles
        return shade(clay, k * (0.92f + 0.08f * c.noise(x, y, 64)));
    });
    return c.picture(name);
}

// Mottled ground shared by asphalt, concrete, sand and dirt. cells sets how coarse the mottling
// is, and speckShare is the share of pixels pulled towards the speck colour, 0.05 being one in
// twenty.
TexturePtr speckled(std::uint32_t seed, const char* name, Color base, float variation, int cells, float speckShare,
                    Color speck) {
    TextureCanvas c(seed);
    c.fill([&](float x, float y) {
        float n = c.fbm(x, y, cells, 4);
        // Brightness varies evenly around the base colour: a variation of 0.25 runs from 0.875 to
        // 1.125.
        Color k = shade(base, 1 - variation / 2 + variation * n);
        if (c.hash(static_cast<int>(x), static_cast<int>(y), 7) < speckShare) k = lerp(k, speck, 0.6f);
        return k;
    });
    return c.picture(name);
}

TexturePtr grass() {
    TextureCanvas c(6);
    c.fill([&](float x, float y) {
        float patches = c.fbm(x, y, 4, 3);
        // Slowing y to a quarter stretches the noise cells, 2 pixels wide, to 8 pixels long, which
        // reads as blades.
        float blades = c.noise(x * 1.0f, y * 0.25f, 128, 2);
        Color base = lerp(Color{0.32f, 0.55f, 0.22f}, Color{0.45f, 0.68f, 0.28f}, patches);
        return shade(base, 0.82f + 0.28f * blades);
    });
    return c.picture("grass");
}

// Pale strands: tinted by the fur's colour on the model.
TexturePtr fur() {
    TextureCanvas c(7);
    c.fill([&](float x, float y) {
        // Here x is slowed, so the strands run along x, about 10 pixels long and 2 thick.
        float strands = c.noise(x * 0.2f, y, 128, 1);
        float clumps = c.fbm(x, y, 8, 2, 3);
        // Kept without any hue of its own, so that a tint decides the colour. The sum can reach
        // 1.05, which set clamps.
        return shade({1, 1, 1}, 0.55f + 0.35f * strands + 0.15f * clumps);
    });
    return c.picture("fur");
}

TexturePtr wood() {
    TextureCanvas c(8);
    const int planks = 4;
    const float pw = static_cast<float>(kSize) / planks;
    c.fill([&](float x, float y) {
        int plank = static_cast<int>(y / pw);
        // The noise shifts the phase of the wave, which bends the even bands into grain. The plank
        // number changes both the noise's salt and the phase, so the pattern breaks off at each
        // joint.
        float grain = std::sin((x * 0.05f + c.fbm(x, y, 4, 3, plank) * 6 + plank * 1.7f) * 3.0f) * 0.5f + 0.5f;
        float k = 0.8f + 0.12f * grain + 0.1f * c.hash(plank, 0, 2);
        // Darkens the first three pixel rows of each plank as the joint.
        if (std::fmod(y, pw) < 2.5f) k *= 0.6f;
        return shade({0.72f, 0.52f, 0.32f}, k);
    });
    return c.picture("wood");
}

// Corrugated sheet: pale, to be tinted.
TexturePtr metal() {
    TextureCanvas c(9);
    c.fill([&](float x, float y) {
        // Sixteen whole waves across the picture, so the ridges meet at the left and right edges.
        float ridge = 0.5f + 0.5f * std::cos(x / kSize * 2 * 3.14159265f * 16);
        float wear = c.fbm(x, y, 8, 3);
        return shade({0.92f, 0.93f, 0.95f}, 0.72f + 0.22f * ridge + 0.08f * wear);
    });
    return c.picture("metal");
}

TexturePtr leaves() {
    TextureCanvas c(13);
    c.fill([&](float x, float y) {
        float clumps = c.fbm(x, y, 16, 3);
        float light = c.noise(x, y, 64, 5);
        Color base = lerp(Color{0.16f, 0.42f, 0.14f}, Color{0.38f, 0.66f, 0.22f}, clumps);
        // The light is multiplied by the clumps, so highlights show mainly where the foliage is
        // already bright and the gaps stay dark.
        return shade(base, 0.8f + 0.3f * light * clumps);
    });
    return c.picture("leaves");
}

TexturePtr bark() {
    TextureCanvas c(14);
    c.fill([&](float x, float y) {
        // Stretched along y: cells 8 pixels wide become about 53 long, giving upright furrows.
        float furrows = c.noise(x, y * 0.15f, 32, 1);
        return shade({0.45f, 0.32f, 0.2f}, 0.65f + 0.45f * furrows);
    });
    return c.picture("bark");
}

TexturePtr water() {
    TextureCanvas c(15);
    c.fill([&](float x, float y) {
        float ripples = c.fbm(x, y, 8, 4);
        // The high power leaves only the peaks: noise of 0.9 gives 0.53, but 0.5 gives under 0.02,
        // so glints stay small and scattered.
        float glint = std::pow(c.noise(x, y, 32, 3), 6.0f);
        Color base = lerp(Color{0.16f, 0.38f, 0.62f}, Color{0.3f, 0.55f, 0.78f}, ripples);
        return lerp(base, Color{0.9f, 0.95f, 1.0f}, glint);
    });
    return c.picture("water");
}

TexturePtr paving() {
    TextureCanvas c(16);
    const int stones = 8;
    const int sw = kSize / stones;
    c.fill([&](float x, float y) {
        int row = static_cast<int>(y) / sw;
        // Odd rows are moved by half a stone, so the joints do not line up.
        int shifted = static_cast<int>(x) + (row % 2) * sw / 2;
        int inX = shifted % sw, inY = static_cast<int>(y) % sw;
        if (inX < 2 || inY < 2) return Color{0.45f, 0.43f, 0.4f};
        float tone = 0.85f + 0.15f * c.hash(shifted / sw, row, 4);
        return shade({0.78f, 0.75f, 0.7f}, tone * (0.92f + 0.08f * c.noise(x, y, 64)));
    });
    return c.picture("paving");
}

TexturePtr fabric() {
    TextureCanvas c(17);
    c.fill([&](float x, float y) {
        int ix = static_cast<int>(x), iy = static_cast<int>(y);
        // A checker of 2 by 2 pixel squares stands for the crossing threads; it repeats every 4
        // pixels and so fits the picture exactly.
        float weave = ((ix / 2 + iy / 2) % 2) ? 0.95f : 0.85f;
        return shade({0.95f, 0.93f, 0.88f}, weave * (0.9f + 0.1f * c.fbm(x, y, 8, 2)));
    });
    return c.picture("fabric");
}

TexturePtr camouflage() {
    TextureCanvas c(18);
    const Color tones[4] = {{0.36f, 0.42f, 0.25f}, {0.5f, 0.47f, 0.32f}, {0.24f, 0.28f, 0.18f}, {0.42f, 0.36f, 0.24f}};
    c.fill([&](float x, float y) {
        float n = c.fbm(x, y, 4, 3);
        // Salt 11 keeps these layers apart from the first noise, which uses salts 0 to 2, so the
        // two patterns cross freely.
        float m = c.fbm(x, y, 4, 3, 11);
        // Two yes or no tests make an index from 0 to 3: with both values at 0.6 it is 1 + 2, the
        // last tone.
        int k = (n > 0.5f ? 1 : 0) + (m > 0.55f ? 2 : 0);
        return tones[k];
    });
    return c.picture("camouflage");
}

// Sky and a cloud reflected, brighter at the top of the pane.
TexturePtr glass() {
    TextureCanvas c(19);
    c.fill([&](float x, float y) {
        float t = y / kSize;
        Color sky = lerp(Color{0.75f, 0.88f, 1.0f}, Color{0.35f, 0.55f, 0.75f}, t);
        // Slanted pale bands, 12 pixels wide and 96 apart: a pixel is in one when its slanted
        // position is within 6 of the middle of a period.
        float streak = std::fabs(std::fmod(x + y * 0.6f, 96.0f) - 48) < 6 ? 0.25f : 0.0f;
        return lerp(sky, Color{1, 1, 1}, streak);
    });
    return c.picture("glass");
}

}  // namespace

// Painters that take arguments are wrapped in lambdas, the others passed as they are. Every
// picture has its own seed, 1 to 19; a new one needs an unused number, or its noise will repeat
// another's pattern.
void defineSurfaces(Engine& engine) {
    SurfaceLibrary& lib = surfacesOf(engine);
    auto def = [&](Surface s, const char* name, float metres, std::function<TexturePtr()> make) {
        lib.define(s, name, metres, std::move(make));
    };
    def(kPlaster, "plaster", 3, plaster);
    def(kBrick, "brick", 2.4f, brick);
    def(kRoofTiles, "roof tiles", 2.4f, [] { return roofTiles({0.78f, 0.36f, 0.22f}, 3, "roof tiles", true); });
    def(kSlate, "slate", 2.4f, [] { return roofTiles({0.42f, 0.45f, 0.52f}, 4, "slate", false); });
    def(kAsphalt, "asphalt", 4, [] {
        return speckled(5, "asphalt", {0.3f, 0.3f, 0.32f}, 0.25f, 32, 0.05f, {0.55f, 0.55f, 0.55f});
    });
    def(kGrass, "grass", 5, grass);
    def(kFur, "fur", 0.6f, fur);
    def(kWood, "wood", 1.6f, wood);
    def(kMetal, "metal", 3, metal);
    def(kConcrete, "concrete", 4, [] {
        return speckled(10, "concrete", {0.6f, 0.59f, 0.56f}, 0.14f, 8, 0.02f, {0.42f, 0.42f, 0.42f});
    });
    def(kSand, "sand", 4, [] { return speckled(11, "sand", {0.88f, 0.8f, 0.58f}, 0.18f, 16, 0.04f, {0.7f, 0.6f, 0.4f}); });
    def(kDirt, "dirt", 5, [] { return speckled(12, "dirt", {0.55f, 0.45f, 0.32f}, 0.35f, 8, 0.06f, {0.35f, 0.3f, 0.22f}); });
    def(kLeaves, "leaves", 2, leaves);
    def(kBark, "bark", 1.2f, bark);
    def(kWater, "water", 6, water);
    def(kPaving, "paving", 2.5f, paving);
    def(kFabric, "fabric", 1, fabric);
    def(kCamouflage, "camouflage", 4, camouflage);
    def(kGlass, "glass", 1.6f, glass);
}

}  // namespace st
