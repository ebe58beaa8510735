/*
 * Checks how the Gui answers input over consecutive passes: presses, keyboard focus, text editing
 * and scroll dragging, plus the tint, depth and enabled state recorded for controls and draw
 * commands. Interaction tests draw once first so that controls exist before the pointer meets
 * them, then queue input on the harness and read the effect after a further pass. Values such as
 * names and scroll positions live in the test and are fed back into the Gui on each draw.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "platform/imgui/utf8.h"

namespace st::test {
namespace {

using layout::height;
using layout::width;

const Rect kButton{100, 100, 120, 30};

TEST(Button, ReportsOnePressForOneTap) {
    GuiHarness h;
    int presses = 0;
    auto draw = [&](Gui& g) { presses += g.button(kButton, "JOIN"); };
    h.pass(draw);  // the player sees it first
    h.tap(kButton);
    h.pass(draw);
    EXPECT_EQ(presses, 1);
    for (int i = 0; i < 5; ++i) h.pass(draw);
    EXPECT_EQ(presses, 1);
}

TEST(Button, PressNeedsDownAndUpOnTheSameButton) {
    GuiHarness h;
    int presses = 0;
    auto draw = [&](Gui& g) { presses += g.button(kButton, "JOIN"); };
    h.pass(draw);
    h.pointerDown(110, 110);
    h.pass(draw);
    EXPECT_TRUE(h.find(ControlKind::Button, "JOIN")->pressed);
    // The up edge arrives in the next pass at a point outside the button, so the earlier down edge
    // alone must not count as a press.
    h.pointerUp(400, 400);  // dragged off before letting go
    h.pass(draw);
    EXPECT_EQ(presses, 0);

    h.pointerDown(400, 400);  // pressed elsewhere, released over the button
    h.pass(draw);
    h.pointerUp(110, 110);
    h.pass(draw);
    EXPECT_EQ(presses, 0);
}

TEST(Button, DisabledButtonReportsNoneAndIsDimmed) {
    GuiHarness h;
    int presses = 0;
    bool on = false;
    auto draw = [&](Gui& g) {
        g.setEnabled(on);
        presses += g.button(kButton, "TEAM A");
        g.setEnabled(true);
        presses += g.button({100, 200, 120, 30}, "RESUME");
    };
    h.pass(draw);
    h.tap(kButton);
    h.pass(draw);
    EXPECT_EQ(presses, 0);
    // The edges of the tap were cleared at the end of the pass that saw the disabled button, so
    // nothing is left to respond to here.
    on = true;  // enabling it afterwards does not deliver the old tap
    h.pass(draw);
    EXPECT_EQ(presses, 0);

    on = false;
    h.pass(draw);
    const GuiControl* b = h.find(ControlKind::Button, "TEAM A");
    EXPECT_FALSE(b->enabled);
    EXPECT_TRUE(h.find(ControlKind::Button, "RESUME")->enabled);
    for (const DrawCommand& c : h.gui.drawList()) {
        if (h.gui.controls()[c.control].text != "TEAM A") continue;
        EXPECT_FALSE(c.enabled);
        // The halving for disabled controls comes after the product of colour and tint is clamped.
        // An alpha product of 1.5 would be cut to 1 and then shown as 0.5, not 0.75.
        EXPECT_FLOAT_EQ(finalColor(c).a, (c.color * c.tint).clamped().a * 0.5f);
    }
}

TEST(Button, TheWindowInFrontTakesTheTap) {
    GuiHarness h;
    int below = 0, inWindow = 0;
    auto draw = [&](Gui& g) {
        below += g.button({100, 100, 200, 40}, "below");
        // The inner button is placed relative to the window, so on screen it covers x 160 to 260
        // and y 110 to 140. That overlaps the lower button, which spans x 100 to 300 and y 100 to
        // 140.
        g.window(1, {150, 80, 300, 200}, [&](int) { inWindow += g.button({10, 30, 100, 30}, "in window"); });
    };
    h.pass(draw);
    h.tap(170, 125);  // where both are
    h.pass(draw);
    EXPECT_EQ(inWindow, 1);
    EXPECT_EQ(below, 0);
    h.tap(120, 120);  // only the button below is there
    h.pass(draw);
    EXPECT_EQ(below, 1);
    h.tap(400, 250);  // on the window but on no control
    h.pass(draw);
    // The sum is still 2, one press from each earlier tap, so the window's empty part neither
    // presses its own button nor lets the tap through.
    EXPECT_EQ(below + inWindow, 2);
}

TEST(Button, SameTextButtonsAreTellApart) {
    GuiHarness h;
    std::vector<int> joined;
    auto draw = [&](Gui& g) {
        g.beginArea({0, 0, 300, 300});
        for (int i = 0; i < 3; ++i)
            if (g.button("JOIN", {height(30)})) joined.push_back(i);
        g.endArea();
    };
    h.pass(draw);
    // The rectangle comes from the layout of the pass before, which is why one has to run first.
    // Index 2 picks the third button, and only its loop index may be recorded.
    h.tap(h.find(ControlKind::Button, "JOIN", 2)->rect);
    h.pass(draw);
    EXPECT_EQ(joined, std::vector<int>{2});
}

// Holds two text fields whose strings go in and come back on every draw, as a real form would do
// it. Only the name field is given a length limit.
class TextFieldTest : public ::testing::Test {
protected:
    GuiHarness h;
    std::string name = "PLAYER 123";
    std::string room = "ROOM";
    std::vector<bool> changedAfterName;

    void draw() {
        h.pass([&](Gui& g) {
            name = g.textField({10, 10, 200, 25}, name, 15);
            // Read straight after the name field and before the room field is drawn, so that the
            // flag recorded here speaks for the name alone.
            changedAfterName.push_back(g.changed());
            room = g.textField({10, 50, 200, 25}, room);
        });
    }
    // The point lies inside the name field, which spans x 10 to 210 and y 10 to 35. This runs a
    // pass of its own, so it also adds an entry to changedAfterName.
    void focusName() {
        h.tap(50, 20);
        draw();
    }
};

TEST_F(TextFieldTest, TypingGoesToTheTappedFieldOnly) {
    draw();
    h.input.typed = "xyz";  // nothing has the keyboard yet
    draw();
    EXPECT_EQ(name, "PLAYER 123");
    focusName();
    EXPECT_TRUE(h.gui.controls()[0].focused);
    h.input.typed = "45";
    draw();
    EXPECT_EQ(name, "PLAYER 12345");
    EXPECT_EQ(room, "ROOM");
    h.tap(700, 400);  // tapping elsewhere takes the keyboard away
    draw();
    h.input.typed = "6";
    draw();
    EXPECT_EQ(name, "PLAYER 12345");
}

TEST_F(TextFieldTest, LengthLimitCountsLetters) {
    // In the second row 10 letters are present, so 5 of the 7 typed ones fit. The Cyrillic row
    // needs two bytes per letter in UTF-8, so a limit counted in bytes would cut it far earlier
    // than the 15 letters expected.
    struct Case {
        std::string start, typed, expect;
    } cases[] = {
        {"", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        {"PLAYER 123", "4567890", "PLAYER 12345678"},
        {"", "ИМЯ ИГРОКА ОЧЕНЬ ДЛИННОЕ", "ИМЯ ИГРОКА ОЧЕН"},
        {"ABCDEFGHIJKLMNO", "P", "ABCDEFGHIJKLMNO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The same Gui serves all cases, so the new start value is drawn once before the field is
        // tapped and typed into.
        name = c.start;
        draw();
        focusName();
        h.input.typed = c.typed;
        draw();
        EXPECT_EQ(name, c.expect);
        EXPECT_EQ(utf8::length(name), std::min<std::size_t>(15, utf8::length(c.start + c.typed)));
    }
}

TEST_F(TextFieldTest, BackspaceRemovesOneLetterAndControlCharactersAreIgnored) {
    name = "ИГРОК";
    draw();
    focusName();
    h.input.backspace = true;
    // Backspace and typed text arrive in one pass. The tab and the 0x01 byte must add nothing,
    // which leaves only the removal of the last letter, two bytes long here.
    h.input.typed = "\t\x01";
    draw();
    EXPECT_EQ(name, "ИГРО");
}

TEST_F(TextFieldTest, ChangedFlagRisesOnlyInTheEditingPass) {
    draw();
    focusName();
    h.input.typed = "!";
    draw();
    draw();
    ASSERT_EQ(changedAfterName.size(), 4u);
    // The four entries are the first draw, the tap that gives focus, the typing and a quiet pass.
    // Gaining focus does not count as a change.
    EXPECT_EQ(changedAfterName, (std::vector<bool>{false, false, true, false}));
}

TEST(Tint, ColourAndEnabledReachTheDrawList) {
    GuiHarness h;
    h.pass([](Gui& g) {
        g.setColor({1, 1, 1, 0.7f});
        g.box({0, 0, 100, 30}, "05:00");
        g.setColor({0, 20, 0, 0.6f});
        g.button({0, 40, 200, 35}, "PLAYER LIST");
        g.setColor(Color::white());
        g.label({0, 80, 100, 30}, "white");
    });
    const auto& controls = h.gui.controls();
    bool sawBright = false;
    for (const DrawCommand& c : h.gui.drawList()) {
        const std::string& text = controls[c.control].text;
        if (text == "05:00") {
            EXPECT_EQ(c.tint, (Color{1, 1, 1, 0.7f}));
        }
        if (text == "white") {
            EXPECT_EQ(c.tint, Color::white());
        }
        if (text == "PLAYER LIST") {
            EXPECT_EQ(c.tint, (Color{0, 20, 0, 0.6f}));
            if (c.kind == DrawKind::Text) {
                // White text under a green tint above 1 comes out pure green.
                EXPECT_EQ(finalColor(c), (Color{0, 1, 0, 0.6f}));
                sawBright = true;
            }
        }
    }
    // Without this the checks on the text colour could be skipped unnoticed, since they run only
    // if the button emitted a text command.
    EXPECT_TRUE(sawBright);
    EXPECT_EQ(h.find(ControlKind::Button, "PLAYER LIST")->tint, (Color{0, 20, 0, 0.6f}));
}

TEST(Depth, LowerDepthAndWindowsDrawInFront) {
    GuiHarness h;
    auto draw = [&](Gui& g, bool frontFirst) {
        g.setDepth(2);
        g.label({0, 0, 100, 20}, "name tag");
        g.setDepth(-2);
        g.box({0, 0, 100, 20}, "lobby");
        g.setDepth(0);
        g.window(7, {0, 0, 50, 50}, [](int) {});
        g.window(8, {0, 0, 50, 50}, [](int) {});
        // Called after both windows were drawn, yet it must reorder them within this same pass.
        if (frontFirst) g.bringWindowToFront(7);
        g.box({0, 0, 100, 20}, "hud");
    };
    h.pass([&](Gui& g) { draw(g, false); });
    auto order = [&] {
        std::vector<std::string> names;
        for (const GuiControl& c : h.gui.controls())
            names.push_back(c.kind == ControlKind::Window ? std::string("w").append(std::to_string(c.windowId)) : c.text);
        return names;
    };
    // The list runs from back to front: depth 2, then the plain controls of depth 0, the windows
    // above them, and depth -2 last. The hud box is drawn after the windows but still sorts behind
    // them.
    EXPECT_EQ(order(), (std::vector<std::string>{"name tag", "hud", "w7", "w8", "lobby"}));
    h.pass([&](Gui& g) { draw(g, true); });
    EXPECT_EQ(order(), (std::vector<std::string>{"name tag", "hud", "w8", "w7", "lobby"}));
    // The draw list follows the same order.
    int last = -1;
    for (const DrawCommand& c : h.gui.drawList()) {
        // Equal indices are allowed because one control may emit several draw commands.
        EXPECT_GE(c.control, last);
        last = c.control;
    }
}

TEST(ScrollBar, ViewsOfOtherSizesKeepTheirOwnPositions) {
    GuiHarness h;
    // Each pass opens just one scroll view, so both take the same place in the call order. Ten
    // buttons of 25 make 250 units in a 160 view, which allows scrolling up to 90 and makes 70 a
    // valid position.
    Vec2 rooms{0, 0}, maps{0, 70};
    bool form = false;
    auto draw = [&](Gui& g) {
        g.beginArea({0, 0, 600, 400});
        if (!form) {
            rooms = g.beginScrollView(rooms, {width(465), height(225)});
            g.label("NO ROOMS CREATED...");
        } else {
            maps = g.beginScrollView(maps, false, true, {width(240), height(160)});
            for (int i = 0; i < 10; ++i) g.button("MAP " + std::to_string(i), {height(25)});
        }
        g.endScrollView();
        g.endArea();
    };
    h.pass(draw);
    form = true;
    h.pass(draw);
    EXPECT_FLOAT_EQ(maps.y, 70);  // not cut to the room list's empty range
}

TEST(Depth, EachComponentStartsFromFreshState) {
    GuiHarness h;
    auto skin = GuiSkin::makeDefault();
    h.pass([&](Gui& g) {
        g.setSkin(skin);
        g.setDepth(2);
        g.setColor({0.1f, 0.9f, 0.5f, 1});
        g.setEnabled(false);
        g.label({0, 0, 10, 10}, "tag");
        g.beginComponentGui();
        // Addresses are compared, so this has to be the default skin object itself and not an
        // equal copy such as the one set above.
        EXPECT_EQ(&g.skin(), g.defaultSkin().get());
        g.label({0, 0, 10, 10}, "hud");
    });
    const GuiControl* hud = h.find(ControlKind::Label, "hud");
    EXPECT_EQ(hud->depth, 0);
    EXPECT_EQ(hud->tint, Color::white());
    EXPECT_TRUE(hud->enabled);
}

TEST(ScrollBar, DraggingTheThumbScrolls) {
    GuiHarness h;
    Vec2 scroll;
    auto draw = [&](Gui& g) {
        g.beginArea({0, 0, 300, 300});
        scroll = g.beginScrollView(scroll, false, true, {width(240), height(160)});
        for (int i = 0; i < 20; ++i) g.button("MAP " + std::to_string(i), {height(25)});
        g.endScrollView();
        g.endArea();
    };
    h.pass(draw);
    // The view is 240 wide with its bar along the right edge, so half a bar width in from there
    // hits the middle of the bar.
    const float bar = h.gui.skin().scrollbarWidth;
    h.pointerDown(240 - bar / 2, 5);  // on the thumb at the top
    h.pass(draw);
    // The press had a pass of its own, so this move of 40 units counts as a drag from the point
    // where the thumb was taken.
    h.input.pointer.y = 45;
    h.pass(draw);
    EXPECT_GT(scroll.y, 0);
    float dragged = scroll.y;
    h.pointerUp(240 - bar / 2, 45);
    h.pass(draw);
    EXPECT_FLOAT_EQ(scroll.y, dragged);
    h.tap(240 - bar / 2, 150);  // the track below the thumb: a page down
    h.pass(draw);
    // A page is the view height of 160. Twenty buttons of 25 make 500 units, so the position can't
    // pass 340 however far the drag went.
    EXPECT_NEAR(scroll.y, std::min(dragged + 160, 500.f - 160), 1e-3);
}

}  // namespace
}  // namespace st::test
