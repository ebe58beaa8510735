/*
 * Runs widgets in an engine without a window and checks their layout, input and drawing. The
 * fixture sets up the UI system, one canvas and a stub that records the calls bound to widgets. A
 * test adds widgets through the helpers, runs a frame, then acts through the driver or with raw
 * pointer events that a further frame processes. It reads the outcome from the stub's calls,
 * widget values or the UI system's draw lists. Helper sizes are in reference units, and screen
 * results are twice as large unless a test changes the screen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget_driver.h"

namespace st::test {
namespace {

// Stands in for a scene component whose operations the widgets call.
class MenuStub : public Component {
public:
    std::vector<std::string> calls;
    // Must be set before SoundVolume can be called, since that method reads the slider through it.
    Slider* volume = nullptr;
    void Play() { calls.push_back("Play"); }
    void Options(std::string name) { calls.push_back("Options(" + name + ")"); }
    void SoundVolume() { calls.push_back("SoundVolume " + std::to_string(volume->value())); }
    void picked(bool on) { calls.push_back(on ? "on" : "off"); }
};

// Members are built in the order written, so the engine has to come first: the others are made
// from it or refer into it. Destruction runs in reverse, which keeps the engine alive until the
// driver is gone.
class WidgetsTest : public ::testing::Test {
protected:
    Engine engine{[] {
        EngineConfig c;
        c.echoLog = false;
        return c;
    }()};
    UiSystem& ui = installUi(engine);
    WidgetDriver driver{engine};
    GameObject& canvasObj = engine.createObject("Canvas");
    Canvas& canvas = canvasObj.addComponent<Canvas>();
    MenuStub& menu = engine.createObject("menu").addComponent<MenuStub>();

    void SetUp() override {
        engine.settings().screenWidth = 1600;
        engine.settings().screenHeight = 960;  // twice the 800 x 480 reference
    }

    // Zero anchors and pivot make r an offset from the parent's top-left corner. On the canvas,
    // {10, 10, 100, 40} covers 200 x 80 pixels from (20, 20). Without a parent the object goes
    // directly on the canvas.
    GameObject& widgetObject(const std::string& name, Rect r, GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, parent ? parent : &canvasObj);
        o.addComponent<UiRect>(Vec2{0, 0}, Vec2{0, 0}, Vec2{r.x, r.y}, Vec2{r.width, r.height});
        return o;
    }
    // Builds the button from an object with a sprite and a child object with the label. The label
    // stretches over the button, and its text is a second name by which the driver can find it.
    Button& button(const std::string& name, Rect r, const std::string& text) {
        GameObject& o = widgetObject(name, r);
        o.addComponent<Sprite>("Button Red A");
        Button& b = o.addComponent<Button>();
        GameObject& l = engine.createObject("Text", &o);
        uiRect(l).stretchToParent();
        l.addComponent<Label>(text);
        return b;
    }
};

TEST_F(WidgetsTest, LayoutScalesTheReferenceResolutionToTheScreen) {
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2);
    GameObject& corner = engine.createObject("corner", &canvasObj);
    corner.addComponent<UiRect>(Vec2{1, 1}, Vec2{1, 1}, Vec2{-10, -10}, Vec2{100, 40});  // bottom-right
    // The pivot is the bottom-right corner too, so both the offset and the size count inward: x is
    // 1600 - 20 - 200 = 1380 and y is 960 - 20 - 80 = 860.
    EXPECT_EQ(screenRectOf(corner), (Rect{1600 - 20 - 200, 960 - 20 - 80, 200, 80}));

    GameObject& bar = engine.createObject("bar", &canvasObj);
    UiRect& r = bar.addComponent<UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 0};  // stretched along the top
    r.pivot = {0.5f, 0};
    // With stretched anchors the size is added to the span between them: 800 - 20 = 780 units, or
    // 1560 pixels. The centred pivot splits the missing 20 units, leaving 20 pixels on either
    // side.
    r.size = {-20, 50};
    EXPECT_EQ(screenRectOf(bar), (Rect{20, 0, 1560, 100}));

    GameObject& inner = engine.createObject("inner", &corner);  // centred in its parent
    inner.addComponent<UiRect>(Vec2{0.5f, 0.5f}, Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{50, 10});
    // The parent is 200 x 80 pixels at (1380, 860), so centring 100 x 20 inside it leaves 50 and
    // 30 pixels.
    EXPECT_EQ(screenRectOf(inner), (Rect{1380 + 50, 860 + 30, 100, 20}));

    // Another screen shape blends width and height.
    engine.settings().screenWidth = 1600;
    engine.settings().screenHeight = 480;
    // Width alone would give 2 and height alone 1. The even blend is geometric, the square root of
    // 2 x 1, and not the average 1.5.
    EXPECT_NEAR(canvas.scaleFactor(), std::sqrt(2.f), 1e-5);
    // A match of 1 counts the height alone: 480 / 480 = 1.
    canvas.match = 1;
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1);
    // Fitting the whole reference area: the tighter side decides.
    canvas.fitReference = true;
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1);
    engine.settings().screenWidth = 800;
    engine.settings().screenHeight = 960;
    // match is still 1 and by height would give 960 / 480 = 2, so this result shows that
    // fitReference overrides it and takes 800 / 800.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1);
    engine.settings().screenWidth = 2400;
    engine.settings().screenHeight = 1080;
    // The ratios are 2400 / 800 = 3 and 1080 / 480 = 2.25; the smaller one wins.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2.25f);
    canvas.fitReference = false;
    EXPECT_EQ(screenRectOf(engine.createObject("loose")), Rect{});  // on no canvas
}

TEST_F(WidgetsTest, TapsReachBoundOperations) {
    Button& play = button("PlayButton", {10, 10, 100, 40}, "PLAY");
    Button& back = button("BackButton", {10, 60, 100, 40}, "BACK");
    play.onClick.bind(menu, &MenuStub::Play);
    // The extra argument is kept with the binding and handed to Options on a tap.
    back.onClick.bind(menu, &MenuStub::Options, std::string("Back"));
    engine.frame();

    EXPECT_TRUE(driver.click("PlayButton"));
    EXPECT_TRUE(driver.click("BACK"));  // by its label's text
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"Play", "Options(Back)"}));
    // A raw tap in screen pixels: (60, 80) reference is (120, 160) on screen.
    engine.input().pointerDown(120, 160);
    // Press and release may come within the same frame and still count as a tap.
    engine.input().pointerUp(120, 160);
    engine.frame();
    EXPECT_EQ(menu.calls.back(), "Options(Back)");
    // The last call was Options(Back) even before the raw tap, so the count is what proves that
    // the tap arrived.
    EXPECT_EQ(menu.calls.size(), 3u);
}

TEST_F(WidgetsTest, HiddenOffAndCoveredButtonsDoNothing) {
    Button& play = button("PlayButton", {10, 10, 100, 40}, "PLAY");
    play.onClick.bind(menu, &MenuStub::Play);
    engine.frame();

    play.interactable = false;
    // The result says that the driver found the button to tap, not that the button acted on it.
    // One that is not interactable still gives true, while a disabled or inactive one gives false.
    EXPECT_TRUE(driver.click("PlayButton"));
    play.interactable = true;
    play.setEnabled(false);
    EXPECT_FALSE(driver.click("PlayButton"));
    play.setEnabled(true);
    play.gameObject().setActive(false);
    EXPECT_FALSE(driver.click("PlayButton"));
    play.gameObject().setActive(true);

    // A pause panel drawn in front keeps the tap from the button.
    GameObject& panel = widgetObject("pausePanel", {0, 0, 800, 480});
    // A sprite with no name and a half-transparent colour still stops taps.
    panel.addComponent<Sprite>("", Color{0, 0, 0, 0.5f});
    // These pixels are (30, 30) in reference units, well inside the button, so the panel alone can
    // be what blocks the tap.
    engine.input().pointerDown(60, 60);
    engine.input().pointerUp(60, 60);
    engine.frame();
    // Covers all the attempts so far: not interactable, disabled, inactive and covered.
    EXPECT_TRUE(menu.calls.empty());

    panel.setActive(false);
    EXPECT_TRUE(driver.click("PLAY"));
    EXPECT_EQ(menu.calls, std::vector<std::string>{"Play"});
}

TEST_F(WidgetsTest, ASwitchedOffCanvasInsideAnotherHidesWhatItHolds) {
    GameObject& stick = widgetObject("Stick", {10, 300, 150, 150});
    Canvas& stickCanvas = stick.addComponent<Canvas>();
    Button& pad = button("Pad", {0, 0, 150, 150}, "PAD");
    // The helper placed the pad on the outer canvas. Under the stick, its 0, 0 means the stick's
    // corner.
    pad.gameObject().transform().setParent(&stick.transform(), false);
    pad.onClick.bind(menu, &MenuStub::Play);
    Button& play = button("PlayButton", {300, 10, 100, 40}, "PLAY");
    engine.frame();
    EXPECT_TRUE(driver.click("PAD"));
    // The stick's (10, 300) and the pad's 150 units are doubled once; the inner canvas adds no
    // scaling of its own.
    EXPECT_EQ(pad.screenRect(), (Rect{20, 600, 300, 300})) << "placed inside the outer canvas";

    // Switches off the canvas component alone; the stick object and the pad stay active, so hiding
    // has to follow from the canvas.
    stickCanvas.setEnabled(false);
    engine.frame();
    auto shown = ui.shownWidgets(engine);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), &pad), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), &play), 1) << "the rest of the outer canvas stays";
    EXPECT_FALSE(driver.click("PAD"));
    // The centre of the pad: 20 + 150 and 600 + 150.
    engine.input().pointerDown(170, 750);  // where the pad was
    engine.input().pointerUp(170, 750);
    engine.frame();
    EXPECT_EQ(menu.calls, std::vector<std::string>{"Play"}) << "one tap while it was shown";
}

TEST_F(WidgetsTest, PressAndReleaseMustBeOnTheSameButton) {
    Button& play = button("PlayButton", {10, 10, 100, 40}, "PLAY");
    play.onClick.bind(menu, &MenuStub::Play);
    engine.frame();
    engine.input().pointerDown(60, 60);
    // This frame handles the press by itself, so the release arrives later and far outside the
    // button, which ends at (220, 100).
    engine.frame();
    engine.input().pointerUp(700, 700);
    engine.frame();
    EXPECT_TRUE(menu.calls.empty());
}

TEST_F(WidgetsTest, DestroyedTargetIsSkipped) {
    Button& play = button("PlayButton", {10, 10, 100, 40}, "PLAY");
    play.onClick.bind(menu, &MenuStub::Play);
    int plain = 0;
    // This listener has no target object, so it must still run after the bound one has lost its
    // target.
    play.onClick.addListener([&] { ++plain; });
    // The binding still names the menu's component. From here on the fixture's menu reference must
    // not be used.
    engine.destroy(&menu.gameObject());
    engine.frame();
    EXPECT_TRUE(driver.click("PLAY"));
    EXPECT_EQ(plain, 1);
}

TEST_F(WidgetsTest, SliderDragsInStepsAndReportsChanges) {
    GameObject& o = widgetObject("SetSoundVolume", {100, 100, 200, 20});
    Slider& s = o.addComponent<Slider>();
    menu.volume = &s;
    s.onValueChanged.bind(menu, &MenuStub::SoundVolume);
    // Starts outside the slider's range, so a missing report cannot pass for a value.
    float last = -1;
    s.onValueChanged.addListener([&](float v) { last = v; });
    engine.frame();

    EXPECT_TRUE(driver.dragSlider("SetSoundVolume", 0.5f));
    EXPECT_NEAR(s.value(), 0.5f, 1e-3);
    EXPECT_NEAR(last, 0.5f, 1e-3);
    // The whole drag, press and release included, makes one report.
    EXPECT_EQ(menu.calls.size(), 1u);

    s.setValue(0.5f);  // no change, no event
    EXPECT_EQ(menu.calls.size(), 1u);
    // Stores the value but calls no listener, so the count stays at 1.
    s.setValueWithoutNotify(0.2f);
    EXPECT_EQ(menu.calls.size(), 1u);
    // Values are clamped to the range, which ends at 1.
    s.setValue(2);
    EXPECT_FLOAT_EQ(s.value(), 1);

    s.steps = 4;  // the quality slider: 0, 0.25, 0.5, 0.75, 1
    // With four steps, 0.3 x 4 = 1.2 rounds to step 1, which is 0.25. Likewise the drag to 0.8
    // gives 3.2, step 3 and 0.75.
    s.setValue(0.3f);
    EXPECT_EQ(s.value(), 0.25f);
    EXPECT_TRUE(driver.dragSlider("SetSoundVolume", 0.8f));
    EXPECT_EQ(s.value(), 0.75f);

    s.interactable = false;
    // As with click, true means that the slider was found; its value must not move.
    EXPECT_TRUE(driver.dragSlider("SetSoundVolume", 0.1f));
    EXPECT_EQ(s.value(), 0.75f);
}

TEST_F(WidgetsTest, ToggleFlipsAndReports) {
    GameObject& o = widgetObject("Easy", {100, 100, 30, 30});
    Toggle& t = o.addComponent<Toggle>();
    t.onValueChanged.bind(menu, &MenuStub::picked);
    engine.frame();
    EXPECT_TRUE(driver.click("Easy"));
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(driver.click("Easy"));
    EXPECT_FALSE(t.isOn());
    t.setIsOn(true);
    // Setting the same state again reports nothing, so the list ends with a single "on".
    t.setIsOn(true);
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"on", "off", "on"}));
}

TEST_F(WidgetsTest, ASpriteWithAPictureDrawsThatPictureTinted) {
    GameObject& o = widgetObject("Card", {100, 100, 160, 90});
    Sprite& sprite = o.addComponent<Sprite>("Button Red A", Color{1, 1, 1, 0.5f});
    sprite.picture = Texture::makeSolid("card picture", Color::blue(), 16, 9);
    engine.frame();
    int textures = 0;
    for (const DrawCommand& c : ui.drawList()) {
        if (c.kind != DrawKind::Texture) continue;
        ++textures;
        EXPECT_EQ(c.texture, sprite.picture);
        EXPECT_EQ(c.textureName, "") << "the picture replaces the named sprite";
        EXPECT_FLOAT_EQ(c.color.a, 0.5f);
        // 160 x 90 units at (100, 100), doubled. The size comes from the widget and not from the
        // 16 x 9 picture.
        EXPECT_EQ(c.rect, (Rect{200, 200, 320, 180}));
    }
    // Also catches an empty draw list, for which the checks in the loop would never run.
    EXPECT_EQ(textures, 1);
}

TEST_F(WidgetsTest, DrawsShownWidgetsBackToFront) {
    GameObject& panel = widgetObject("objDole", {0, 400, 800, 80});
    Sprite& sprite = panel.addComponent<Sprite>("Button Red A");
    GameObject& comboObj = widgetObject("combo", {10, 10, 300, 40}, &panel);
    Label& combo = comboObj.addComponent<Label>("3X145");
    combo.fontSize = 22;
    combo.color = Color::yellow();
    GameObject& barObj = widgetObject("foodSlider", {0, 0, 200, 10});
    ProgressBar& bar = barObj.addComponent<ProgressBar>();
    // 120 / 300 fills 0.4 of the bar.
    bar.setValue(120.f / 300);
    engine.frame();

    const auto& drawn = ui.drawnWidgets();
    // Must hold before the entries are indexed. A parent comes before its child, and the bar,
    // created last on the canvas, comes last.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].kind, "sprite");
    EXPECT_EQ(drawn[1].text, "3X145");
    EXPECT_EQ(drawn[1].object, "Canvas/objDole/combo");
    // The label's offset adds to its panel's: (10, 400 + 10) in reference units is (20, 820) on
    // screen.
    EXPECT_EQ(drawn[1].rect, (Rect{20, 820, 600, 80}));
    EXPECT_EQ(drawn[2].kind, "progressbar");

    bool sawText = false, sawSprite = false;
    for (const DrawCommand& c : ui.drawList()) {
        if (c.kind == DrawKind::Text) {
            EXPECT_EQ(c.text, "3X145");
            EXPECT_EQ(c.fontSize, 44);  // 22 reference units at twice the size
            EXPECT_EQ(c.color, Color::yellow());
            sawText = true;
        }
        if (c.kind == DrawKind::Texture) {
            EXPECT_EQ(c.textureName, "Button Red A");
            sawSprite = true;
        }
        // The full bar is 200 x 2 = 400 pixels wide, so a narrower part is the fill, 160 pixels
        // here.
        if (c.control == 2 && c.rect.width < 400) {
            EXPECT_FLOAT_EQ(c.rect.width, 400 * 0.4f);  // the fill
        }
    }
    // The checks in the loop prove nothing unless both kinds of command appeared.
    EXPECT_TRUE(sawText && sawSprite);

    // Switching the label or the sprite off hides it; the panel off hides all in it.
    combo.setEnabled(false);
    sprite.spriteName = "Button Blue A";
    engine.frame();
    ASSERT_EQ(ui.drawnWidgets().size(), 2u);
    // A sprite reports its name as its text, and the new name takes effect with the next frame.
    EXPECT_EQ(ui.drawnWidgets()[0].text, "Button Blue A");
    panel.setActive(false);
    engine.frame();
    // The bar hangs on the canvas and not on the panel, so it is the one left.
    EXPECT_EQ(ui.drawnWidgets().size(), 1u);
}

TEST_F(WidgetsTest, AShadowedLabelDrawsItsShadowFirstMovedByTheScaledOffset) {
    Label& plain = widgetObject("plain", {0, 0, 200, 40}).addComponent<Label>("PLAIN");
    Label& title = widgetObject("title", {0, 100, 200, 40}).addComponent<Label>("TITLE");
    title.color = Color::yellow();
    title.shadowColor = Color{0, 0, 0, 0.5f};
    title.shadowOffset = {2, 3};
    engine.frame();
    std::vector<DrawCommand> texts;
    for (const DrawCommand& c : ui.drawList())
        if (c.kind == DrawKind::Text) texts.push_back(c);
    // One text for the plain label and two for the title, whose shadow comes before its face so
    // that the face covers it.
    ASSERT_EQ(texts.size(), 3u) << "no shadow for the plain label";
    EXPECT_EQ(texts[0].text, plain.text());
    EXPECT_EQ(texts[1].text, "TITLE");
    EXPECT_EQ(texts[1].color, (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(texts[2].color, Color::yellow());
    EXPECT_FLOAT_EQ(texts[1].rect.x - texts[2].rect.x, 4);  // twice the reference size
    EXPECT_FLOAT_EQ(texts[1].rect.y - texts[2].rect.y, 6);
}

TEST_F(WidgetsTest, DriverReadsLabelsAndDescribes) {
    GameObject& o = widgetObject("levelLabel", {0, 0, 200, 30});
    o.addComponent<Label>("LEVEL: 3");
    button("PlayButton", {10, 50, 100, 40}, "PLAY");
    engine.frame();
    EXPECT_EQ(driver.labelText("levelLabel"), "LEVEL: 3");
    EXPECT_EQ(driver.labelText("Canvas/levelLabel"), "LEVEL: 3");
    // A missing object gives an empty string, the same as a label without text.
    EXPECT_EQ(driver.labelText("nothing"), "");
    o.setActive(false);
    EXPECT_EQ(driver.labelText("levelLabel"), "LEVEL: 3");  // readable while hidden
    std::string d = driver.describe();
    // The description gives the kind, the path, the label's text and the rectangle in screen
    // pixels: (10, 50) and 100 x 40 doubled.
    EXPECT_NE(d.find("button Canvas/PlayButton \"PLAY\" (20, 100, 200 x 80)"), std::string::npos) << d;
    // Unlike labelText, describe leaves out what is hidden.
    EXPECT_EQ(d.find("levelLabel"), std::string::npos);
    EXPECT_FALSE(driver.tap("nothing"));
}

}  // namespace
}  // namespace st::test
