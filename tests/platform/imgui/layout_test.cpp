/*
 * Checks where automatic layout and plain rectangles put controls, by drawing one pass and
 * comparing the recorded rectangles with positions worked out by hand. Padding, bar width and
 * label height are read from the active skin and font, so the expected numbers follow the default
 * skin when it changes. The scroll tests share a fixture that draws a column of buttons in a view,
 * while the others build their own small screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gui_fixture.h"

namespace st::test {
namespace {

using layout::height;
using layout::width;

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

// Works out the height of a one-line label apart from the layout code: the font's line height at
// the skin's size, rounded up to a whole unit, plus the vertical padding.
float labelHeight(Gui& gui) {
    const GuiStyle& l = gui.skin().label;
    return std::ceil(gui.defaultFont()->lineHeight(static_cast<float>(gui.skin().fontSize))) +
           l.padding.vertical();
}

TEST(Layout, RowsOfAScoreListStackInTheirArea) {
    GuiHarness h;
    h.pass([](Gui& g) {
        g.beginArea({5, 0, 300, 500});
        for (const char* name : {"anna", "boris"}) {
            g.beginHorizontal(g.style("box"));
            g.label(name, {width(150)});
            g.label("SCORE: 7", {width(115)});
            g.flexibleSpace();
            g.endHorizontal();
        }
        g.endArea();
    });
    const Offsets pad = h.gui.skin().box.padding;
    // The row's box style adds its own padding around the label, on top of the padding the label
    // height already holds. The second row starts exactly one such height down, with no gap
    // between.
    const float rowH = labelHeight(h.gui) + pad.vertical();
    auto rows = h.all(ControlKind::Group);
    ASSERT_EQ(rows.size(), 2u);
    expectRect(rows[0]->rect, 5, 0, 300, rowH);
    expectRect(rows[1]->rect, 5, rowH, 300, rowH);
    EXPECT_EQ(rows[0]->style, "box");
    expectRect(h.find(ControlKind::Label, "boris")->rect, 5 + pad.left, rowH + pad.top, 150,
               labelHeight(h.gui));
    // Index 1 is the second row's score, as both rows use the same text.
    const GuiControl* score = h.find(ControlKind::Label, "SCORE: 7", 1);
    EXPECT_FLOAT_EQ(score->rect.x, 5 + pad.left + 150);
    EXPECT_FLOAT_EQ(score->rect.width, 115);
}

TEST(Layout, TeamPanelsSitAtThirdsOfTheScreen) {
    GuiHarness h(800, 480);
    h.pass([](Gui& g) {
        const int W = static_cast<int>(g.screenWidth());
        // Integer division matters for the result: 800 / 3 gives 266, so the panels start at 266 -
        // 100 = 166 and 800 - 266 - 100 = 434.
        for (float x : {static_cast<float>(W / 3 - 100), static_cast<float>(W - W / 3 - 100)}) {
            g.beginArea({x, 45, 200, 30});
            g.beginHorizontal(g.style("box"), {width(200), height(30)});
            g.label("TEAM A:");
            g.space(5);
            g.label("3");
            g.endHorizontal();
            g.endArea();
        }
    });
    auto rows = h.all(ControlKind::Group);
    ASSERT_EQ(rows.size(), 2u);
    expectRect(rows[0]->rect, 166, 45, 200, 30);
    expectRect(rows[1]->rect, 434, 45, 200, 30);
    const GuiControl* name = h.find(ControlKind::Label, "TEAM A:", 1);
    const GuiControl* score = h.find(ControlKind::Label, "3", 1);
    EXPECT_FLOAT_EQ(name->rect.x, 434 + h.gui.skin().box.padding.left);
    EXPECT_FLOAT_EQ(score->rect.x, name->rect.xMax() + 5);
}

TEST(Layout, FlexibleSpaceRightAlignsAndCentres) {
    GuiHarness h;
    h.pass([](Gui& g) {
        g.beginArea({0, 85, 400, 100});
        g.beginHorizontal();  // a kill-feed row: pushed to the right
        // Takes all the width the labels and fixed spaces leave over, so the row's end stays put
        // at 400 - 10 = 390 whatever the length of the names.
        g.flexibleSpace();
        g.label("killer");
        g.space(5);
        g.label("killed");
        g.space(10);
        g.endHorizontal();
        g.beginHorizontal();  // a centred header
        g.flexibleSpace();
        g.label("ALL PLAYERS");
        g.flexibleSpace();
        g.endHorizontal();
        g.endArea();
    });
    const GuiControl* killer = h.find(ControlKind::Label, "killer");
    const GuiControl* killed = h.find(ControlKind::Label, "killed");
    EXPECT_FLOAT_EQ(killed->rect.xMax(), 400 - 10);
    EXPECT_FLOAT_EQ(killed->rect.x, killer->rect.xMax() + 5);
    EXPECT_FLOAT_EQ(killer->rect.y, 85);
    const GuiControl* header = h.find(ControlKind::Label, "ALL PLAYERS");
    // Two flexible spaces in one row share the leftover width equally. The tolerance covers
    // rounding in the halving.
    EXPECT_NEAR(header->rect.x, (400 - header->rect.width) / 2, 1e-4);
    // A group without a style adds no padding here, so the header starts one label height below
    // the first row.
    EXPECT_FLOAT_EQ(header->rect.y, 85 + killer->rect.height);
}

TEST(Layout, WindowContentsFillTheWindowWithTheLastRowAtTheBottom) {
    GuiHarness h(800, 480);
    h.pass([](Gui& g) {
        const int W = 800, H = 480;
        // With these numbers the corner is 400 - 247 = 153 and 240 - 160 = 80.
        g.window(0, {static_cast<float>(W / 2 - 247), static_cast<float>(H / 2 - 160), 490, 330}, [&](int) {
            g.space(10);
            g.beginScrollView({0, 0}, {width(465), height(225)});
            g.label("NO ROOMS CREATED...");
            g.endScrollView();
            g.space(5);
            g.beginHorizontal();
            g.label("PLAYER NAME: ");
            // Only the height is fixed, so the field stretches over what the label leaves of the
            // row.
            g.textField("PLAYER 123", 15, {height(25)});
            g.endHorizontal();
            // Swallows the spare height between the name row and the buttons, which puts the last
            // row against the bottom padding.
            g.flexibleSpace();
            g.beginHorizontal();
            g.button("MAIN MENU", {width(130), height(25)});
            g.flexibleSpace();
            g.button("CREATE ROOM", {width(130), height(25)});
            g.endHorizontal();
        });
    });
    const Offsets pad = h.gui.skin().window.padding;
    const GuiControl* win = h.find(ControlKind::Window, "");
    expectRect(win->rect, 153, 80, 490, 330);
    const GuiControl* scroll = h.all(ControlKind::ScrollView)[0];
    expectRect(scroll->rect, 153 + pad.left, 80 + pad.top + 10, 465, 225);
    const GuiControl* nameLabel = h.find(ControlKind::Label, "PLAYER NAME: ");
    EXPECT_FLOAT_EQ(nameLabel->rect.y, scroll->rect.yMax() + 5);
    // The text field takes the rest of the row.
    const GuiControl* field = h.find(ControlKind::TextField, "PLAYER 123");
    EXPECT_FLOAT_EQ(field->rect.x, nameLabel->rect.xMax());
    EXPECT_FLOAT_EQ(field->rect.xMax(), 153 + 490 - pad.right);
    EXPECT_FLOAT_EQ(field->rect.height, 25);
    expectRect(h.find(ControlKind::Button, "MAIN MENU")->rect, 153 + pad.left, 80 + 330 - pad.bottom - 25,
               130, 25);
    expectRect(h.find(ControlKind::Button, "CREATE ROOM")->rect, 153 + 490 - pad.right - 130,
               80 + 330 - pad.bottom - 25, 130, 25);
}

TEST(Layout, FixedSpaceThenAColumnOfButtons) {
    GuiHarness h(800, 480);
    h.pass([](Gui& g) {
        g.window(0, {100, 30, 600, 500}, [&](int) {
            g.space(10);
            g.beginHorizontal();
            // Inside a horizontal group this space runs sideways, while the 10 above it, directly
            // in the window, runs downwards.
            g.space(205);
            g.beginVertical();
            g.button("TEAM A", {width(250), height(25)});
            g.button("TEAM B", {width(250), height(25)});
            g.button("RESUME", {width(200), height(35)});
            g.endVertical();
            g.endHorizontal();
        });
    });
    const Offsets pad = h.gui.skin().window.padding;
    const float x = 100 + pad.left + 205, y = 30 + pad.top + 10;
    expectRect(h.find(ControlKind::Button, "TEAM A")->rect, x, y, 250, 25);
    expectRect(h.find(ControlKind::Button, "TEAM B")->rect, x, y + 25, 250, 25);
    expectRect(h.find(ControlKind::Button, "RESUME")->rect, x, y + 50, 200, 35);
    auto groups = h.all(ControlKind::Group);
    ASSERT_EQ(groups.size(), 2u);
    // Groups are listed outer first, so index 1 is the column. Its width of 250 does not stretch
    // RESUME, which keeps its own 200.
    EXPECT_FLOAT_EQ(groups[1]->rect.width, 250);  // the column is as wide as its widest button
}

// Draws buttons of 25 units each in a 240 by 160 view at (20, 10). The field returned holds what
// beginScrollView gave back, which can differ from the position recorded on the view control, as
// that one is settled with the content of the same pass.
class ScrollLayout : public ::testing::Test {
protected:
    GuiHarness h;
    Vec2 returned;

    void draw(Vec2 scroll, bool alwaysVertical, int items) {
        h.pass([&](Gui& g) {
            g.beginArea({20, 10, 400, 400});
            returned = g.beginScrollView(scroll, false, alwaysVertical, {width(240), height(160)});
            for (int i = 0; i < items; ++i) g.button("MAP " + std::to_string(i), {height(25)});
            g.endScrollView();
            g.endArea();
        });
    }
    const GuiControl& view() { return *h.all(ControlKind::ScrollView)[0]; }
};

TEST_F(ScrollLayout, ContentScrollsUnderTheViewBesideTheBar) {
    draw({0, 40}, true, 10);
    const float bar = h.gui.skin().scrollbarWidth;
    EXPECT_TRUE(view().verticalBar);
    EXPECT_FLOAT_EQ(view().contentSize.y, 250);
    const GuiControl* first = h.find(ControlKind::Button, "MAP 0");
    // The rectangle keeps its true place at y -30 even though it lies outside the view; the clip
    // rectangle is what hides it.
    expectRect(first->rect, 20, 10 - 40, 240 - bar, 25);
    expectRect(first->clip, 20, 10, 240 - bar, 160);
    EXPECT_FALSE(first->visible());  // scrolled out above
    // MAP 5 lies at 10 + 125 - 40 = 95, inside the view's 10 to 170. MAP 9 would start at 195,
    // below its end.
    EXPECT_TRUE(h.find(ControlKind::Button, "MAP 5")->visible());
    EXPECT_FALSE(h.find(ControlKind::Button, "MAP 9")->visible());
}

TEST_F(ScrollLayout, ScrollIsClampedToTheContent) {
    draw({0, 1000}, true, 10);
    EXPECT_FLOAT_EQ(view().scroll.y, 90);  // 250 of content in a 160 view
    // At scroll 90 the last button runs from 145 to 170 and so ends exactly on the view's lower
    // edge.
    EXPECT_TRUE(h.find(ControlKind::Button, "MAP 9")->visible());
    draw({0, 1000}, true, 10);  // with the last pass's size known, the returned position is clamped too
    EXPECT_FLOAT_EQ(returned.y, 90);
}

TEST_F(ScrollLayout, BarAppearsOnlyWhenNeededUnlessAlwaysShown) {
    // Three buttons need 75 units and fit in 160, so no bar is shown and the content keeps the
    // full width. Ten need 250 and bring the bar in.
    draw({0, 0}, false, 3);
    EXPECT_FALSE(view().verticalBar);
    EXPECT_FLOAT_EQ(h.find(ControlKind::Button, "MAP 0")->rect.width, 240);
    draw({0, 0}, false, 10);
    EXPECT_TRUE(view().verticalBar);
    draw({0, 0}, true, 3);
    EXPECT_TRUE(view().verticalBar);
    // A bar that is always shown takes its width from the content even when there is nothing to
    // scroll.
    EXPECT_FLOAT_EQ(h.find(ControlKind::Button, "MAP 0")->rect.width, 240 - h.gui.skin().scrollbarWidth);
}

TEST(Layout, PlainRectanglesAreRelativeToTheirAreaOrWindow) {
    GuiHarness h;
    h.pass([](Gui& g) {
        g.beginArea({100, 50, 200, 100});
        g.box({10, 10, 300, 20}, "inside");
        g.endArea();
        // Counts from the window's outer corner and ignores its padding, unlike automatic layout:
        // 400 + 5 and 200 + 25.
        g.window(3, {400, 200, 100, 100}, [&](int) { g.label({5, 25, 50, 20}, "in window"); });
        g.box({10, 10, 50, 20}, "screen");
    });
    const GuiControl* inside = h.find(ControlKind::Box, "inside");
    expectRect(inside->rect, 110, 60, 300, 20);
    expectRect(inside->clip, 100, 50, 200, 100);  // cut at the area's edge
    // The box would reach x 410 but the area ends at 300, which leaves 190 of its 300 units
    // visible.
    expectRect(inside->visibleRect(), 110, 60, 190, 20);
    const GuiControl* inWindow = h.find(ControlKind::Label, "in window");
    expectRect(inWindow->rect, 405, 225, 50, 20);
    EXPECT_EQ(inWindow->windowId, 3);
    expectRect(h.find(ControlKind::Box, "screen")->rect, 10, 10, 50, 20);
}

TEST(Layout, WrappedTextGrowsTallerWhenNarrow) {
    // Works on a copy of the label style, so switching wrapping on leaves the skin's own label
    // alone.
    GuiStyle wrapped = GuiSkin::makeDefault()->label;
    wrapped.wordWrap = true;
    const std::string message = "Your kitten is hungry. Wait until your kitten is fed.";
    GuiHarness h;
    float narrow = 0, wide = 0;
    for (float w : {120.f, 600.f}) {
        h.pass([&](Gui& g) {
            g.beginArea({0, 0, w, 300});
            // Stretching ties the label to the area's width, and the height must then follow from
            // how the text wraps in it.
            g.label(message, wrapped, {layout::expandWidth(true)});
            g.label("below");
            g.endArea();
        });
        const GuiControl* l = h.find(ControlKind::Label, message);
        (w < 200 ? narrow : wide) = l->rect.height;
        EXPECT_FLOAT_EQ(l->rect.width, w);
        EXPECT_FLOAT_EQ(h.find(ControlKind::Label, "below")->rect.y, l->rect.yMax());
    }
    EXPECT_FLOAT_EQ(wide, labelHeight(h.gui));
    // Taking the padding off the one-line height leaves a single line, so this asks for at least
    // three lines of text at a width of 120.
    EXPECT_GE(narrow, 3 * (wide - h.gui.skin().label.padding.vertical()));
}

TEST(Layout, SizeOptions) {
    GuiHarness h;
    h.pass([](Gui& g) {
        g.beginArea({0, 0, 500, 300});
        g.beginHorizontal();
        // The 440 units this button gives up go to its neighbour, so the row is still filled to
        // 500.
        g.button("a", {layout::maxWidth(60)});  // would stretch, held to 60
        g.button("b");                          // takes the rest
        g.endHorizontal();
        // The text alone is smaller than both minimums, so they decide the size.
        g.label("x", {layout::minWidth(80), layout::minHeight(40)});
        g.box("stretched", {layout::expandWidth(true)});
        g.endArea();
    });
    const GuiControl* a = h.find(ControlKind::Button, "a");
    const GuiControl* b = h.find(ControlKind::Button, "b");
    EXPECT_FLOAT_EQ(a->rect.width, 60);
    EXPECT_FLOAT_EQ(b->rect.x, 60);
    EXPECT_FLOAT_EQ(b->rect.xMax(), 500);
    const GuiControl* x = h.find(ControlKind::Label, "x");
    EXPECT_FLOAT_EQ(x->rect.width, 80);
    EXPECT_FLOAT_EQ(x->rect.height, 40);
    EXPECT_FLOAT_EQ(h.find(ControlKind::Box, "stretched")->rect.width, 500);
}

TEST(Layout, UnclosedGroupsAreClosedAndCounted) {
    GuiHarness h;
    h.pass([](Gui& g) {
        g.beginArea({0, 0, 100, 100});
        g.beginHorizontal();
        g.label("x");
    });
    // The area and the horizontal group were both left open. The pass closes and counts them, and
    // the label inside is still laid out.
    EXPECT_EQ(h.gui.unbalancedCalls(), 2);
    EXPECT_NE(h.find(ControlKind::Label, "x"), nullptr);
}

}  // namespace
}  // namespace st::test
