// Pictures drawn on the CPU from a render view: what covers which pixel,
// what is in front, see-through colours, the near plane and the fog.
#include "platform/media/software_renderer.h"

#include "platform/media/surface_library.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace st {
namespace {

// As bytes this is 51, 102, 204, which the checks below compare against.
constexpr Color kSky{0.2f, 0.4f, 0.8f, 1};

struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};
// GoogleTest finds this operator by argument lookup and prints the four numbers when a comparison
// fails.
std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}
// Rows are stored one after the other from the top of the picture, four bytes a pixel: in a
// picture 32 wide, (16, 2) starts at byte (2 * 32 + 16) * 4 = 320. The caller must keep x and y
// inside the picture.
Pixel pixel(const Texture& t, int x, int y) {
    const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
// Rounds to the nearest byte, so 0.5 becomes 127.5 and then 128. Alpha is fixed at 255 because the
// finished picture is opaque even where a see-through colour was drawn.
Pixel asPixel(Color c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

// A camera at `at` looking along +z (or down by `pitch` degrees), square picture, far clip 100.
RenderView viewFrom(Vec3 at, float pitch = 0) {
    RenderView v;
    v.hasCamera = true;
    // The view matrix takes world points into the camera's space, so it is the inverse of the
    // camera's own placement. The rigid inverse is enough because the scale is one.
    v.view = Mat4::trs(at, Quat::euler(pitch, 0, 0), Vec3::one()).rigidInverse();
    v.projection = Mat4::perspective(60, 1, 0.3f, 100);
    v.cameraPosition = at;
    v.clearColor = kSky;
    v.farClip = 100;
    return v;
}

// The meshes the views of a test point at.
std::vector<std::shared_ptr<Mesh>> meshes;

// Unlit is the default so that a test can compare the drawn colour exactly. The returned mesh is
// the one the view points at, so changes made to it before drawing show in the picture.
Mesh& addBox(RenderView& v, Vec3 centre, Vec3 size, Color colour, bool unlit = true, std::string texture = "") {
    // The view's item holds a bare pointer, so the mesh needs an owner that outlives the view.
    // Nothing here empties the list, and its growth moves the shared pointers but not the meshes.
    meshes.push_back(Mesh::makeBox(size));
    v.items.push_back({Mat4::translation(centre), meshes.back().get(), Material{colour, std::move(texture), unlit},
                       nullptr});
    return *meshes.back();
}

SoftwareRenderOptions square(int side = 32) {
    SoftwareRenderOptions o;
    o.width = o.height = side;
    return o;
}

TEST(SoftwareRenderer, MakesAnOpaquePictureOfTheAskedSizeAndName) {
    RenderView v = viewFrom({});
    SoftwareRenderOptions o;
    // Width and height differ and one is odd, so swapped sides or a wrong row length would show in
    // the corner pixels.
    o.width = 23;
    o.height = 16;
    TexturePtr t = renderSoftware(v, "picture", o);
    EXPECT_EQ(t->name, "picture");
    EXPECT_EQ(t->width, 23);
    EXPECT_EQ(t->height, 16);
    ASSERT_EQ(t->rgba.size(), 23u * 16 * 4);
    for (int y : {0, 15})
        for (int x : {0, 22}) EXPECT_EQ(pixel(*t, x, y), asPixel(kSky)) << "nothing there: the clear colour";
}

TEST(SoftwareRenderer, ShowsWhatIsInFrontWhereItCovers) {
    struct Case {
        const char* name;
        std::function<void(RenderView&)> scene;
        Pixel middle, corner;
    };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    // With a 60 degree view the picture reaches tan 30 = 0.577 of the distance to each side. At
    // the front of the box ahead, 4.5 m away, that is 2.6 m, so a half width of 0.5 m covers the
    // middle but not the corner. The red wall's face is 8.5 m away, where the view reaches 4.9 m,
    // so its 10 m fill the corner too.
    const std::vector<Case> cases = {
        {"aBoxAhead", [&](RenderView& v) { addBox(v, {0, 0, 5}, {1, 1, 1}, red); }, asPixel(red), asPixel(kSky)},
        {"aBoxBehind", [&](RenderView& v) { addBox(v, {0, 0, -5}, {1, 1, 1}, red); }, asPixel(kSky),
         asPixel(kSky)},
        // Drawn far one last: depth, not order, decides.
        {"theNearerHidesTheFarther",
         [&](RenderView& v) {
             addBox(v, {0, 0, 4}, {1, 1, 1}, green);
             addBox(v, {0, 0, 9}, {20, 20, 1}, red);
         },
         asPixel(green), asPixel(red)},
        {"halfSeeThroughOverTheSky",
         [&](RenderView& v) { addBox(v, {0, 0, 5}, {1, 1, 1}, Color{1, 1, 1, 0.5f}); },
         asPixel(lerp(kSky, Color::white(), 0.5f)), asPixel(kSky)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderView v = viewFrom({});
        c.scene(v);
        TexturePtr t = renderSoftware(v, c.name, square());
        const Pixel middle = pixel(*t, 16, 16);
        // Half white over the sky gives 0.6, 0.7 and 0.9, or 153, 178.5 and 229.5 as bytes. The
        // last two may round either way, hence a tolerance of 1.
        EXPECT_NEAR(middle.r, c.middle.r, 1);
        EXPECT_NEAR(middle.g, c.middle.g, 1);
        EXPECT_NEAR(middle.b, c.middle.b, 1);
        EXPECT_EQ(pixel(*t, 1, 1), c.corner);
    }
}

TEST(SoftwareRenderer, AGroundReachingBehindTheCameraFillsTheLowerHalfOnly) {
    RenderView v = viewFrom({0, 1, 0});
    const Color grass{0.1f, 0.6f, 0.1f, 1};
    // The top of the box lies at height 0, one metre below the camera, and runs 200 m both ahead
    // and behind. Its triangles therefore cross the near plane and have to be cut there: dropping
    // them would lose the ground, and projecting the points behind the camera would smear it over
    // the sky.
    addBox(v, {0, -0.5f, 0}, {400, 1, 400}, grass);
    TexturePtr t = renderSoftware(v, "ground", square());
    for (int x : {0, 16, 31}) {
        EXPECT_EQ(pixel(*t, x, 2), asPixel(kSky)) << x;
        // Row 29 looks down steeply enough to meet the ground about 2 m ahead, near enough for the
        // fog to leave the colour unchanged.
        EXPECT_EQ(pixel(*t, x, 29), asPixel(grass)) << x;
    }
}

TEST(SoftwareRenderer, LightsFacesByTheSunAndFadesFarThingsIntoTheSky) {
    // A white box's top faces the sun more than its front does.
    RenderView above = viewFrom({0, 5, 0}, 90), ahead = viewFrom({0, 0, -5});
    addBox(above, {}, {2, 2, 2}, Color::white(), false);
    addBox(ahead, {}, {2, 2, 2}, Color::white(), false);
    // The texture lives until the end of this statement, which is long enough because pixel()
    // returns its numbers by value.
    const Pixel top = pixel(*renderSoftware(above, "top", square()), 16, 16);
    const Pixel front = pixel(*renderSoftware(ahead, "front", square()), 16, 16);
    EXPECT_GT(top.r, front.r);
    EXPECT_LT(front.r, 255) << "lit, not drawn at full colour";
    // The views keep their default lighting, so a default SceneLighting gives the ambient level to
    // compare with. The 1 allows for rounding.
    EXPECT_GT(front.r, asPixel(SceneLighting{}.ambient).r - 1) << "never darker than the ambient light";

    RenderView far = viewFrom({});
    // The front of this red wall is at 96.5 m, just inside the far clip of 100, so it is still
    // drawn but almost wholly in fog. Red should fall from 255 to near 51 and blue rise from 0 to
    // near 204.
    addBox(far, {0, 0, 97}, {60, 60, 1}, Color{1, 0, 0, 1});
    const Pixel fogged = pixel(*renderSoftware(far, "fog", square()), 16, 16);
    EXPECT_NEAR(fogged.r, asPixel(kSky).r, 20);
    EXPECT_NEAR(fogged.b, asPixel(kSky).b, 20);
}

TEST(SoftwareRenderer, PaintsSurfacePicturesAndVertexColoursAsTheGpuDoes) {
    // Squares of half a metre, white and black, on a wall four metres wide, 4.9 m ahead.
    SurfaceLibrary surfaces;
    // The picture is two pixels wide and its squares are half a metre, so it repeats every metre
    // along the wall.
    surfaces.define(1, "checks", 1, [] {
        auto t = std::make_shared<Texture>();
        t->width = t->height = 2;
        t->rgba = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
        return TexturePtr(t);
    });
    struct Case {
        const char* name;
        std::optional<Color> vertexColour;
        Pixel upperLeftSquare, nextSquare;
    };
    // A vertex colour multiplies the picture: orange on a white square stays orange, and on a
    // black one it stays black.
    const Color orange{1, 0.5f, 0, 1};
    for (const Case& c : {Case{"picture", std::nullopt, asPixel(Color::white()), asPixel(Color::black())},
                          Case{"tintedPicture", orange, asPixel(orange), asPixel(Color::black())},
                          Case{"colourOnly", orange, asPixel(orange), asPixel(orange)}}) {
        SCOPED_TRACE(c.name);
        RenderView v = viewFrom({0, 0, -5});
        v.surfaces = &surfaces;
        const bool painted = std::string(c.name) != "colourOnly";
        Mesh& wall = addBox(v, {}, {4, 4, 0.2f}, Color::white(), true, painted ? "checks" : "");
        // One colour for each vertex, set after the box joined the view but before it is drawn.
        if (c.vertexColour) wall.colors.assign(wall.vertices.size(), *c.vertexColour);
        TexturePtr t = renderSoftware(v, c.name, square(64));
        // About 11.3 pixels to the metre: (0.25, -0.25) and (0.75, -0.25) on the wall.
        EXPECT_EQ(pixel(*t, 34, 34), c.upperLeftSquare);
        // The centre of pixel 34 is 2.5 pixels right of the middle, or 0.22 m, inside the first
        // square. Pixel 40 is 8.5 pixels away, or 0.75 m, in the middle of the second.
        EXPECT_EQ(pixel(*t, 40, 34), c.nextSquare);
    }
}

}  // namespace
}  // namespace st
