// The widgets and the immediate-mode GUI drawn over the scene: fills, clips,
// tints, textures at the texture limit, text from the font atlas.
#include <gtest/gtest.h>

#include "desktop_fixture.h"
#include "platform/desktop/frame_capture.h"
#include "platform/imgui/gui_system.h"
#include "platform/media/sprite_library.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_rect.h"

namespace st {
namespace {

using test::Picture;

// Draws command lists straight through the runtime's GUI renderer and checks single pixels or
// counts of bright ones. Coordinates are window pixels with y running down, in the commands and in
// the picture read back.
class GuiDrawing : public test::DesktopFixture {
protected:
    // Draws `list` over a black screen and reads the result straight back.
    Picture drawList(const DrawList& list, int textureLimit = 0) {
        // The frame comes first: whatever it leaves in the window's framebuffer is wiped by the
        // clear below, so the picture holds nothing but the list.
        engine->frame();
        const GlApi& gl = desktop->window().gl();
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        desktop->system()->guiRenderer().draw({&list}, kWidth, kHeight, textureLimit);
        Picture p;
        p.width = kWidth;
        p.height = kHeight;
        // Read back right after drawing, with no frame in between that could swap or overwrite the
        // buffer.
        p.rgba = captureFrame(gl, kWidth, kHeight);
        return p;
    }
    static DrawCommand fill(Rect r, Color c) {
        DrawCommand d;
        d.kind = DrawKind::Rect;
        d.rect = r;
        // The clip covers the whole window, since an empty one would hide the command; tests
        // narrow it where clipping is the point.
        d.clip = {0, 0, kWidth, kHeight};
        d.color = c;
        return d;
    }
    static DrawCommand text(Rect r, std::string s, TextAnchor a = TextAnchor::UpperLeft) {
        DrawCommand d;
        d.kind = DrawKind::Text;
        d.rect = r;
        d.clip = {0, 0, kWidth, kHeight};
        d.text = std::move(s);
        d.fontSize = 24;
        d.alignment = a;
        return d;
    }
    // Pixels brighter than `level` inside a rectangle.
    static int inkIn(const Picture& p, Rect r, int level = 60) {
        // One bright channel is enough for a pixel to count. The right and bottom edges are left
        // out, so rectangles that touch share no pixels.
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                if (p.at(x, y)[0] > level || p.at(x, y)[1] > level || p.at(x, y)[2] > level) ++n;
        return n;
    }
    static void expectColour(const Picture& p, int x, int y, int r, int g, int b, int tolerance = 2) {
        const std::uint8_t* px = p.at(x, y);
        EXPECT_NEAR(px[0], r, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(px[1], g, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(px[2], b, tolerance) << "at " << x << "," << y;
    }
};

TEST_F(GuiDrawing, FillsLandWherePlacedWithTintAndDimming) {
    DrawList list;
    list.push_back(fill({10, 20, 40, 30}, {1, 0, 0, 1}));
    DrawCommand bright = fill({100, 20, 40, 30}, {0.25f, 0.5f, 0.5f, 1});
    // 0.25 * 2 = 0.5 gives 128, 0.5 * 2 = 1 gives 255, and 0.5 * 4 = 2 is held to 255.
    bright.tint = {2, 2, 4, 1};  // brightens, then clamps
    list.push_back(bright);
    DrawCommand dim = fill({200, 20, 40, 30}, Color::white());
    // White at half opacity over black comes out as 128 in each channel.
    dim.enabled = false;  // half as opaque
    list.push_back(dim);
    Picture p = drawList(list);
    expectColour(p, 11, 21, 255, 0, 0);  // top-left corner: the y axis runs down
    // The last pixel inside: the fill runs from 10 to 50 across and from 20 to 50 down, with the
    // far edges left out.
    expectColour(p, 49, 49, 255, 0, 0);
    expectColour(p, 9, 21, 0, 0, 0);
    expectColour(p, 11, 51, 0, 0, 0);
    expectColour(p, 120, 35, 128, 255, 255);
    expectColour(p, 220, 35, 128, 128, 128);
}

TEST_F(GuiDrawing, LaterCommandsCoverEarlierOnesAndClipsCut) {
    DrawList list;
    list.push_back(fill({0, 0, 100, 100}, Color::blue()));
    DrawCommand clipped = fill({0, 0, 100, 100}, Color::green());
    // A clip is x, y, width and height, so green is left from 50 to 100 both ways and the blue
    // below shows through elsewhere.
    clipped.clip = {50, 50, 200, 200};
    list.push_back(clipped);
    DrawCommand hidden = fill({150, 0, 50, 50}, Color::white());
    // An empty clip means nothing is visible, not that clipping is off.
    hidden.clip = {};
    list.push_back(hidden);
    Picture p = drawList(list);
    expectColour(p, 25, 25, 0, 0, 255);
    expectColour(p, 75, 75, 0, 255, 0);
    expectColour(p, 75, 25, 0, 0, 255);
    expectColour(p, 175, 25, 0, 0, 0);
}

TexturePtr checker() {
    auto t = std::make_shared<Texture>();
    t->name = "checker";
    t->width = t->height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Texel (0, 0) is black and its neighbours are white, so half the texels are white and
            // averaging them gives mid grey.
            std::uint8_t v = (x + y) % 2 ? 255 : 0;
            t->rgba.insert(t->rgba.end(), {v, v, v, 255});
        }
    return t;
}

TEST_F(GuiDrawing, TexturesFollowTheTextureLimit) {
    DrawList list;
    DrawCommand d;
    d.kind = DrawKind::Texture;
    // Four texels over 160 pixels make 40 pixels each, which puts the first two centres at 20 and
    // 60.
    d.rect = {0, 0, 160, 160};
    d.clip = {0, 0, kWidth, kHeight};
    d.texture = checker();
    list.push_back(d);
    Picture full = drawList(list, 0);
    // Texel centres (smoothed a little by filtering): one black, its neighbour white.
    expectColour(full, 20, 20, 0, 0, 0, 8);
    expectColour(full, 60, 20, 255, 255, 255, 8);
    Picture quarter = drawList(list, 2);
    // Reducing the texture averages equal parts of 0 and 255 to 127.5, so both points show the
    // same grey and the pattern is gone.
    expectColour(quarter, 20, 20, 128, 128, 128, 3);
    expectColour(quarter, 60, 20, 128, 128, 128, 3);
}

TEST_F(GuiDrawing, ANamedPictureWithoutATextureIsAPanelOfItsColour) {
    DrawList list;
    DrawCommand d;
    d.kind = DrawKind::Texture;
    d.rect = {30, 30, 20, 20};
    d.clip = {0, 0, kWidth, kHeight};
    // The list carries a name but no texture, and drawList passes no sprite library, so the
    // renderer falls back to a plain fill in the command's colour.
    d.textureName = "Button Red A";
    d.color = {0, 1, 1, 1};
    list.push_back(d);
    Picture p = drawList(list);
    expectColour(p, 40, 40, 0, 255, 255);
}

TEST_F(GuiDrawing, ANamedPictureComesFromTheSpriteSetWithItsBorder) {
    // A 16 x 16 sprite: a green frame 4 pixels wide round a blue middle.
    auto picture = std::make_shared<Texture>();
    picture->name = "Button Green A";
    picture->width = picture->height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool frame = x < 4 || y < 4 || x >= 12 || y >= 12;
            picture->rgba.insert(picture->rgba.end(),
                                 {0, static_cast<std::uint8_t>(frame ? 255 : 0), static_cast<std::uint8_t>(frame ? 0 : 255), 255});
        }
    // The four 4s declare the border that must not stretch; they match the frame painted above.
    spritesOf(*engine).define("Button Green A", {4, 4, 4, 4}, [picture] { return picture; });
    DrawCommand d;
    d.kind = DrawKind::Texture;
    d.rect = {20, 20, 100, 60};
    d.clip = {0, 0, kWidth, kHeight};
    d.textureName = "Button Green A";
    DrawList list{d};
    engine->frame();
    const GlApi& gl = desktop->window().gl();
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // Drawn by hand here and not through drawList, because the library passed last is what turns
    // the name into a picture.
    desktop->system()->guiRenderer().draw({&list}, kWidth, kHeight, 0, engine->findSystem<SpriteLibrary>());
    Picture p;
    p.width = kWidth;
    p.height = kHeight;
    p.rgba = captureFrame(gl, kWidth, kHeight);
    expectColour(p, 70, 50, 0, 0, 255, 8);   // the middle stretches
    expectColour(p, 21, 50, 0, 255, 0, 8);   // the border keeps its 4 pixels
    expectColour(p, 118, 50, 0, 255, 0, 8);
    // This point tells a kept border from a stretched one: scaling the sprite to 100 pixels would
    // make the frame 4 / 16 * 100 = 25 wide, reaching x = 45, and 32 would be green.
    expectColour(p, 32, 50, 0, 0, 255, 8);
}

TEST_F(GuiDrawing, TextIsInkedInsideItsRectangleWhereItsAnchorSaysAndCutByItsClip) {
    Rect box{20, 20, 280, 160};
    Picture left = drawList({text(box, "Spider Town")});
    int ink = inkIn(left, box);
    EXPECT_GT(ink, 100);
    EXPECT_EQ(inkIn(left, {0, 0, kWidth, 20}), 0);
    EXPECT_EQ(inkIn(left, {0, 60, kWidth, kHeight - 60}), 0);  // one line at the top
    Picture centred = drawList({text(box, "Spider Town", TextAnchor::MiddleCenter)});
    // The box is centred on y = 100, so a middle-anchored line lies in the band from 80 to 120,
    // with nothing above it.
    EXPECT_EQ(inkIn(centred, {0, 0, kWidth, 80}), 0);
    EXPECT_GT(inkIn(centred, {0, 80, kWidth, 40}), 100);

    DrawCommand cut = text(box, "Spider Town", TextAnchor::MiddleCenter);
    // x = 160 is the middle of the box (20 + 280 / 2), so the clip cuts the centred line in half
    // and ink must remain on the left side only.
    cut.clip = {0, 0, 160, kHeight};
    Picture half = drawList({cut});
    EXPECT_EQ(inkIn(half, {160, 0, kWidth - 160, kHeight}), 0);
    EXPECT_GT(inkIn(half, {0, 0, 160, kHeight}), 20);
    EXPECT_GT(desktop->system()->guiRenderer().atlas().glyphCount(), 5);
}

TEST_F(GuiDrawing, CyrillicTextIsDrawnToo) {
    Picture p = drawList({text({20, 20, 280, 100}, "ПАУК")});
    EXPECT_GT(inkIn(p, {20, 20, 280, 100}), 50);
    // Each of these letters takes two bytes in UTF-8, so a count of 4 and not 8 shows that the
    // text is decoded into characters before glyphs are looked up.
    EXPECT_EQ(desktop->system()->guiRenderer().stats().glyphs, 4);
}

class HudProbe : public Component {
public:
    bool pressed = false;
    void onGUI() override {
        Gui& gui = *findGui(engine());
        gui.box({10, 10, 150, 60}, "Score");
        // onGUI can run more than once in a frame, so the result is collected with |= and a later
        // pass cannot clear an earlier press.
        pressed |= gui.button({10, 100, 150, 40}, "Attack");
    }
};

TEST_F(GuiDrawing, TheGuiPassAndTheWidgetsReachTheScreenGuiOnTop) {
    GameObject& canvas = engine->createObject("Canvas");
    // With the reference size equal to the window, one canvas unit is one pixel and the positions
    // below can be checked directly.
    canvas.addComponent<Canvas>().referenceWidth = kWidth;
    canvas.getComponent<Canvas>()->referenceHeight = kHeight;
    GameObject& panel = engine->createObject("Panel", &canvas);
    uiRect(panel).stretchToParent();
    panel.addComponent<Sprite>("", Color{0.8f, 0.1f, 0.1f, 1});
    GameObject& title = engine->createObject("Title", &canvas);
    UiRect& at = uiRect(title);
    // Both anchors sit on one point, (0.75 * 320, 0.5 * 200) = (240, 100), so the size is taken as
    // it is: 140 x 40 around it covers 170 to 310 across and 80 to 120 down, the area searched for
    // ink below.
    at.anchorMin = at.anchorMax = {0.75f, 0.5f};
    at.size = {140, 40};
    title.addComponent<Label>("LEVEL: 3");
    engine->createObject("Hud").addComponent<HudProbe>();
    engine->frame();  // the GUI lays out in its first pass
    Picture p = shoot();
    // The widget panel covers the screen; the GUI's box is drawn over it.
    expectColour(p, 300, 190, 204, 26, 26, 3);
    // This point is low inside the box, which ends at y = 70. The panel alone would give a red of
    // 204 here, so another value means the GUI was drawn after the widgets.
    const std::uint8_t* box = p.at(80, 62);
    EXPECT_NE(box[0], 204);
    // The level of 230 lies above the panel's red of 204, so the panel itself adds nothing to the
    // count.
    EXPECT_GT(inkIn(p, {170, 80, 140, 40}, 230), 20);  // the label's white text over red
    EXPECT_GT(desktop->system()->guiRenderer().stats().commands, 4);
}

}  // namespace
}  // namespace st
