/*
 * Drives a small immediate-mode screen through GuiDriver, which finds controls by their text,
 * clicks them and types into them as a player would. The screen is redrawn on each GUI pass and
 * the driver works from what was drawn, so a frame has to run before it can find anything, and
 * again after the screen's state is changed from outside. The results are read back from the
 * screen's own fields.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/imgui/gui_driver.h"
#include "platform/imgui/gui_system.h"

namespace st::test {
namespace {

// A small lobby screen drawn every GUI pass.
class LobbyScreen : public Component {
public:
    std::string playerName = "PLAYER 5";
    int joins = 0, creates = 0;
    bool connected = true;
    bool nameChanged = false;

    void onGUI() override {
        // The pointer is used unchecked, so the GUI must be installed on the engine before this
        // component is first drawn.
        Gui& gui = *findGui(engine());
        gui.setEnabled(connected);
        gui.beginArea({100, 50, 400, 300});
        gui.label("TIME TO CHOOSE ROOM: 29");
        gui.beginHorizontal();
        gui.label("PLAYER NAME", {layout::width(150)});
        // The field keeps no text of its own here: it is handed the current name and returns the
        // edited one, which must be stored or the typing is lost.
        playerName = gui.textField(playerName, 15);
        gui.endHorizontal();
        if (gui.changed()) nameChanged = true;
        if (gui.button("JOIN", {layout::width(150), layout::height(30)})) ++joins;
        // Switched back on so that the second button stays usable while the lobby is disconnected.
        gui.setEnabled(true);
        if (gui.button("CREATE CITY", {layout::width(150), layout::height(30)})) ++creates;
        gui.endArea();
    }
};

class DriverTest : public ::testing::Test {
protected:
    Engine engine{[] {
        EngineConfig c;
        c.echoLog = false;
        return c;
    }()};
    // The order of these members matters: the driver's constructor throws when the engine has no
    // GUI installed.
    GuiSystem& gui = installGui(engine);
    LobbyScreen& screen = engine.createObject("menu").addComponent<LobbyScreen>();
    GuiDriver driver{engine};

    void SetUp() override { engine.frame(); }
};

TEST_F(DriverTest, ListsWhatWasDrawn) {
    const GuiControl* timer = driver.findStartingWith("TIME TO CHOOSE ROOM: ");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->text, "TIME TO CHOOSE ROOM: 29");
    EXPECT_FLOAT_EQ(timer->rect.x, 100);
    EXPECT_FLOAT_EQ(timer->rect.y, 50);
    EXPECT_EQ(driver.texts(ControlKind::Button), (std::vector<std::string>{"JOIN", "CREATE CITY"}));
    ASSERT_EQ(driver.textFields().size(), 1u);
    EXPECT_EQ(driver.textFields()[0]->text, "PLAYER 5");
    std::string d = driver.describe();
    // Matches just the start of the entry, as the y position depends on the heights laid out above
    // the button.
    EXPECT_NE(d.find("button \"JOIN\" (100, "), std::string::npos) << d;
    EXPECT_EQ(driver.find("no such text"), nullptr);
}

TEST_F(DriverTest, ClicksByText) {
    EXPECT_TRUE(driver.click("JOIN"));
    // The click has already reached the button when the call returns; no frame is needed in
    // between. The three frames further down show it is not repeated.
    EXPECT_EQ(screen.joins, 1);
    EXPECT_TRUE(driver.click("CREATE CITY"));
    EXPECT_EQ(screen.creates, 1);
    EXPECT_FALSE(driver.click("JOIN ROOM"));
    engine.runFrames(3);
    EXPECT_EQ(screen.joins, 1);
}

TEST_F(DriverTest, DisabledControlsIgnoreClicks) {
    screen.connected = false;
    engine.frame();
    EXPECT_FALSE(driver.find("JOIN")->enabled);
    EXPECT_TRUE(driver.click("JOIN"));  // it is there, but does nothing
    EXPECT_EQ(screen.joins, 0);
    EXPECT_TRUE(driver.click("CREATE CITY"));
    EXPECT_EQ(screen.creates, 1);
}

TEST_F(DriverTest, TypesIntoTextFields) {
    EXPECT_TRUE(driver.typeInto(0, "67890123456"));
    // "PLAYER 5" is 8 letters long, so 7 of the 11 typed ones fit.
    EXPECT_EQ(screen.playerName, "PLAYER 56789012");  // held to 15 letters
    EXPECT_TRUE(screen.nameChanged);
    EXPECT_TRUE(driver.setText(0, "ИГРОК"));
    EXPECT_EQ(screen.playerName, "ИГРОК");
    EXPECT_EQ(driver.textFields()[0]->text, "ИГРОК");
    EXPECT_FALSE(driver.typeInto(3, "x"));
}

TEST(GuiSystem, PassRunsEveryFrameWithTheScreenSize) {
    EngineConfig c;
    c.echoLog = false;
    Engine engine(std::move(c));
    engine.settings().screenWidth = 1024;
    engine.settings().screenHeight = 600;
    GuiSystem& gui = installGui(engine);
    // Installing a second time hands back the same system instead of adding another.
    EXPECT_EQ(&installGui(engine), &gui);
    engine.runFrames(3);
    EXPECT_EQ(gui.passCount(), 3);
    EXPECT_FLOAT_EQ(gui.screenWidth(), 1024);
    EXPECT_THROW(
        [] {
            EngineConfig c2;
            c2.echoLog = false;
            Engine bare(std::move(c2));
            GuiDriver d(bare);
        }(),
        std::logic_error);
}

}  // namespace
}  // namespace st::test
