// The pictures of the maker's other games: a scene for each, in flat shapes.
#include <cmath>

#include "content/art/picture_painter.h"
#include "content/sibling_games.h"

namespace st {

namespace {

using P = PicturePoint;

// Like the other scenes, this is laid out on a field 320 wide and 180 high with y growing
// downwards, whatever the picture's real width. Shapes are painted from back to front, so the
// order of the calls decides what hides what.
void sharkHarbour(PicturePainter& p) {
    p.verticalGradient({0.55f, 0.8f, 0.95f}, {0.85f, 0.93f, 0.98f});
    p.circle(262, 38, 20, {1, 0.95f, 0.7f});
    // A fishing boat on the horizon.
    p.triangle({40, 92}, {96, 92}, {86, 104}, {0.55f, 0.25f, 0.15f});
    p.rect(44, 92, 48, 4, {0.45f, 0.2f, 0.12f});
    p.rect(66, 62, 3, 30, {0.3f, 0.2f, 0.15f});
    p.triangle({69, 64}, {69, 90}, {88, 88}, {0.97f, 0.96f, 0.9f});
    p.waveBelow(100, 3, 46, 0, {0.1f, 0.45f, 0.7f});
    p.waveBelow(118, 4, 60, 1.3f, {0.07f, 0.35f, 0.6f});
    // The fin, cutting the water.
    p.triangle({150, 136}, {196, 136}, {184, 78}, {0.35f, 0.4f, 0.46f});
    p.triangle({176, 136}, {196, 136}, {184, 78}, {0.25f, 0.29f, 0.34f});
    // Comes after the fin so that the water covers its foot at y = 136 and the fin seems to rise
    // out of the sea.
    p.waveBelow(134, 3, 34, 2.0f, {0.05f, 0.28f, 0.52f});
    p.waveBelow(156, 4, 52, 0.4f, {0.03f, 0.2f, 0.42f});
}

void antHillHavoc(PicturePainter& p) {
    p.verticalGradient({0.98f, 0.72f, 0.4f}, {0.99f, 0.88f, 0.62f});
    // The centre lies just below the bottom edge at 180, so only the upper part of the mound
    // shows, with its top at y = 112.
    p.ellipse(160, 182, 150, 70, {0.55f, 0.36f, 0.2f});
    p.ellipse(160, 182, 120, 54, {0.62f, 0.42f, 0.24f});
    p.ellipse(160, 118, 12, 8, {0.25f, 0.15f, 0.08f});
    // A picnic cloth in the corner, and a marching line of ants.
    p.triangle({0, 180}, {0, 140}, {70, 180}, {0.85f, 0.2f, 0.2f});
    p.triangle({0, 160}, {0, 150}, {35, 180}, {0.98f, 0.95f, 0.92f});
    for (int i = 0; i < 6; ++i) {
        // The ants start 34 apart and each is about 25 long, which leaves a gap of some 9. The
        // sine lifts and lowers the line by up to 14, as if it followed rough ground.
        const float x = 70 + i * 34.0f, y = 150 - 14 * std::sin(i * 0.9f);
        const Color body{0.12f, 0.07f, 0.05f};
        p.circle(x, y, 5, body);
        p.circle(x + 8, y - 1, 4, body);
        p.circle(x + 15, y - 2, 4.5f, body);
        p.triangle({x - 3, y + 2}, {x - 1, y + 2}, {x - 6, y + 9}, body);
        p.triangle({x + 7, y + 2}, {x + 9, y + 2}, {x + 9, y + 10}, body);
    }
    p.circle(160, 60, 16, {1, 0.95f, 0.75f});
}

void crabBeach(PicturePainter& p) {
    p.verticalGradient({0.35f, 0.7f, 0.95f}, {0.7f, 0.88f, 0.98f});
    p.circle(54, 40, 22, {1, 0.9f, 0.4f});
    p.waveBelow(96, 3, 50, 0, {0.15f, 0.55f, 0.8f});
    // A wave in the colour of sand: it covers the sea from about y = 112 down and becomes the
    // beach.
    p.waveBelow(112, 4, 70, 1.0f, {0.96f, 0.86f, 0.6f});
    // A sandcastle, then the crab in front of it.
    p.rect(232, 92, 52, 34, {0.88f, 0.74f, 0.45f});
    p.rect(226, 80, 16, 16, {0.88f, 0.74f, 0.45f});
    p.rect(274, 80, 16, 16, {0.88f, 0.74f, 0.45f});
    p.triangle({254, 72}, {262, 72}, {258, 56}, {0.9f, 0.3f, 0.25f});
    const Color shell{0.9f, 0.25f, 0.15f}, dark{0.7f, 0.15f, 0.1f};
    p.ellipse(148, 138, 44, 26, shell);
    p.ellipse(148, 146, 40, 14, dark);
    // Draws one half of the crab, then its mirror image about x = 148: the claws land at x = 90
    // and 206.
    for (int side : {-1, 1}) {
        p.circle(148 + side * 58.0f, 112, 14, shell);
        p.triangle({148 + side * 58.0f, 104}, {148 + side * 72.0f, 98}, {148 + side * 66.0f, 114}, {0.7f, 0.88f, 0.98f});
        p.rect(148 + side * 13.0f - 2, 104, 4, 14, dark);
        p.circle(148 + side * 13.0f, 102, 6, {1, 1, 1});
        p.circle(148 + side * 13.0f, 102, 3, {0.05f, 0.05f, 0.05f});
        // The tops of the legs are 6 apart and the feet 8, so the legs spread outwards.
        for (int leg = 0; leg < 3; ++leg)
            p.triangle({148 + side * (30.0f + leg * 6), 146}, {148 + side * (36.0f + leg * 6), 146},
                       {148 + side * (52.0f + leg * 8), 166}, dark);
    }
}

void zooEscape(PicturePainter& p) {
    p.verticalGradient({0.55f, 0.85f, 0.6f}, {0.3f, 0.62f, 0.3f});
    p.rect(0, 130, 320, 50, {0.25f, 0.5f, 0.22f});
    // A lion's head behind bent bars.
    p.circle(160, 92, 52, {0.8f, 0.45f, 0.12f});
    p.circle(160, 96, 34, {0.98f, 0.78f, 0.35f});
    p.circle(147, 88, 4, {0.1f, 0.07f, 0.05f});
    p.circle(173, 88, 4, {0.1f, 0.07f, 0.05f});
    p.triangle({153, 100}, {167, 100}, {160, 108}, {0.45f, 0.25f, 0.15f});
    p.ellipse(160, 116, 10, 4, {0.85f, 0.55f, 0.25f});
    const Color bar{0.3f, 0.32f, 0.36f};
    for (int i = 0; i < 7; ++i) {
        // The bars stand 40 apart, and leaving out i = 3 opens the gap at x = 160. The neighbours
        // at 120 and 200 cross the mane but miss the face, which spans 126 to 194.
        const float x = 40 + i * 40.0f;
        if (i == 3) continue;  // the bar that is gone
        p.rect(x - 3, 0, 6, 180, bar);
    }
    p.rect(0, 20, 320, 6, bar);
    // The bent bar hangs from the rail at the gap and tapers away to the lower left.
    p.triangle({157, 26}, {163, 26}, {118, 180}, bar);
}

void dragonVillage(PicturePainter& p) {
    p.verticalGradient({0.12f, 0.08f, 0.28f}, {0.45f, 0.2f, 0.45f});
    p.circle(258, 40, 18, {0.96f, 0.94f, 0.85f});
    // A disc close to the sky's colour, shifted right and up, bites into the moon and leaves a
    // crescent at the lower left.
    p.circle(266, 34, 16, {0.2f, 0.12f, 0.35f});
    // The village.
    for (int i = 0; i < 5; ++i) {
        // Heights alternate between 34 and 46. Walls are measured up from the bottom edge, so roof
        // and window move with h.
        const float x = 20 + i * 62.0f, h = 34 + (i % 2) * 12.0f;
        p.rect(x, 180 - h, 44, h, {0.3f, 0.22f, 0.3f});
        p.triangle({x - 6, 180 - h}, {x + 50, 180 - h}, {x + 22, 150 - h}, {0.55f, 0.18f, 0.2f});
        p.rect(x + 16, 180 - h + 10, 10, 10, {1, 0.8f, 0.35f});
    }
    // The dragon, wings up, breathing fire.
    const Color scales{0.2f, 0.6f, 0.3f};
    p.ellipse(150, 66, 34, 12, scales);
    p.triangle({130, 62}, {160, 60}, {122, 18}, {0.15f, 0.48f, 0.25f});
    p.triangle({146, 62}, {176, 60}, {168, 16}, {0.15f, 0.48f, 0.25f});
    p.triangle({118, 66}, {120, 72}, {84, 80}, scales);
    p.circle(188, 60, 10, scales);
    p.triangle({196, 58}, {196, 66}, {250, 92}, {1, 0.55f, 0.1f});
    // The smaller yellow flame goes over the orange one to form its core.
    p.triangle({198, 60}, {198, 64}, {236, 84}, {1, 0.85f, 0.3f});
}

void gorillaCity(PicturePainter& p) {
    p.verticalGradient({0.98f, 0.55f, 0.35f}, {0.99f, 0.82f, 0.5f});
    p.circle(70, 120, 30, {1, 0.9f, 0.55f});
    // The fourth height, 130, has to stay the tallest: the gorilla is drawn at fixed coordinates
    // for that tower, whose roof is at y = 50 and whose middle is at x = 140.
    const float heights[] = {70, 104, 58, 130, 84, 66, 112, 76};
    for (int i = 0; i < 8; ++i) {
        const float x = i * 40.0f, h = heights[i];
        p.rect(x + 2, 180 - h, 36, h, {0.25f, 0.2f, 0.3f});
        // Rows start 8 below the roof and stop before y = 172, so taller towers get more of them:
        // the one 58 high has three. Each row holds three windows.
        for (float wy = 180 - h + 8; wy < 172; wy += 14)
            for (float wx = x + 8; wx < x + 34; wx += 12) p.rect(wx, wy, 5, 7, {1, 0.85f, 0.45f, 0.8f});
    }
    // The gorilla on the tallest tower.
    const Color fur{0.12f, 0.1f, 0.12f};
    p.ellipse(140, 34, 22, 18, fur);
    p.circle(140, 14, 10, fur);
    p.ellipse(140, 17, 6, 4, {0.35f, 0.3f, 0.32f});
    p.triangle({120, 30}, {126, 36}, {104, 6}, fur);
    p.triangle({160, 30}, {154, 36}, {176, 6}, fur);
    p.rect(128, 46, 8, 8, fur);
    p.rect(144, 46, 8, 8, fur);
}

}  // namespace

// Paints the scene for a zero-based index; outside the table the result is null, so callers must
// allow for that.
TexturePtr siblingPicture(int index, int width) {
    using Paint = void (*)(PicturePainter&);
    // Has to grow with kSiblingGameCount: an entry left unfilled would be a null function pointer,
    // and the range check would still let it be called.
    static constexpr Paint paints[kSiblingGameCount] = {sharkHarbour, antHillHavoc, crabBeach,
                                                        zooEscape,    dragonVillage, gorillaCity};
    if (index < 0 || index >= kSiblingGameCount) return nullptr;
    // Keeps the 16 to 9 shape of the field; the division drops fractions, so 320 gives 180 and 100
    // gives 56.
    PicturePainter painter(width, width * 9 / 16);
    paints[index](painter);
    return painter.finish("sibling game " + std::to_string(index + 1));
}

}  // namespace st
