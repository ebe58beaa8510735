// The spider's pause key in a room: a room's game goes on for everyone, so
// the key opens the room's menu and stops nothing.
#include <gtest/gtest.h>

#include "platform/ads/interstitial_ads.h"
#include "platform/kits/virtual_joystick.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"
#include "player_room.h"

namespace st::test {
namespace {

// Takes the place of the spider's ad hook and counts the calls, so a test can show that pausing
// asked for none.
class CountingAds : public InterstitialAds {
public:
    int shown = 0;
    void showInterstitialAd() override { ++shown; }
};

// Adds nothing to PlayerRoom; it gives these tests a suite name of their own.
class RoomPause : public PlayerRoom {};

// The first of `root`'s descendants named `name`.
GameObject* descendant(Transform& root, const std::string& name) {
    // Depth first: a child is compared before its own subtree is searched, and siblings keep their
    // order. The root's own name is not compared, and a search without a match ends in null.
    for (Transform* c : root.children()) {
        if (c->gameObject().name() == name) return &c->gameObject();
        if (GameObject* below = descendant(*c, name)) return below;
    }
    return nullptr;
}

TEST_F(RoomPause, ThePauseKeyOpensAndClosesTheRoomMenuWhileTimeGoesOn) {
    ClusterGame& a = playing("A");
    playing("B");
    RoomMultiplayerMenu& menu = *manager(a);
    kozaskript& spider = *creatureOf(a, a).getComponent<kozaskript>();
    auto& ads = a.engine().activeScene().createObject("Ads").addComponent<CountingAds>();
    // The counter is hooked up before the key is pressed; otherwise the zero checked below would
    // say nothing about this spider.
    spider.Reklamy = ads;
    ASSERT_FALSE(menu.isPaused);
    // Both clocks are read before the tap: engine time must grow from here, while the round clock
    // counts down.
    const float clockBefore = menu.currentRoundTime;
    const double timeBefore = a.engine().time().time;

    a.engine().input().tap(Key::Escape);
    cluster.step();
    EXPECT_TRUE(menu.isPaused) << "the room's menu opens";
    EXPECT_FALSE(spider.pauseObj[0]->activeSelf()) << "the level's pause panel stays shut";
    // An attack begun under the open menu has to end within the second that follows, which it
    // could not do if the spider's time stood still.
    spider.attack();
    cluster.runSeconds(1);
    EXPECT_FLOAT_EQ(a.engine().timeScale(), 1);
    // One second is played and 0.9 is asked for, which leaves a tenth for uneven frames.
    EXPECT_GT(a.engine().time().time, timeBefore + 0.9);
    EXPECT_LT(menu.currentRoundTime, clockBefore - 0.9f) << "the round clock goes on";
    EXPECT_FALSE(spider.attackk) << "the attack ended on time";
    EXPECT_EQ(ads.shown, 0) << "nothing holds a room's game";
    EXPECT_FALSE(spider.pauzaBool);

    a.engine().input().tap(Key::Escape);
    cluster.step();
    EXPECT_FALSE(menu.isPaused) << "the same key closes it again";
    EXPECT_FLOAT_EQ(a.engine().timeScale(), 1);
}

// Nothing of the spider's interface shows through the room's menu, and no
// tap on the menu reaches a control beneath it.
TEST_F(RoomPause, TheSpidersControlsGiveWayWhileTheRoomMenuIsOpen) {
    ClusterGame& a = playing("A");
    UiSystem widgets;
    // Asks for the shown widgets anew on each call, so one lambda serves before, during and after
    // the menu.
    auto shown = [&](const std::string& name) {
        for (Widget* w : widgets.shownWidgets(a.engine()))
            if (w->gameObject().name() == name) return true;
        return false;
    };
    const std::vector<std::string> controls{"AttackButton", "SkateButton", "Joystick", "Status"};
    // Seeing all four first matters: a misspelt or missing control would otherwise pass the check
    // for absence under the menu.
    for (const std::string& c : controls) EXPECT_TRUE(shown(c)) << c;

    a.engine().input().tap(Key::Tab);
    cluster.step(2);
    ASSERT_TRUE(manager(a)->isPaused);
    for (const std::string& c : controls) EXPECT_FALSE(shown(c)) << c << " under the open menu";

    a.engine().input().tap(Key::Tab);
    cluster.step(2);
    for (const std::string& c : controls) EXPECT_TRUE(shown(c)) << c << " once the menu is closed";
}

// The room's own controls beside the spider's: none covers another, the
// combo panel included, on a desktop's and on phones' shapes.
TEST_F(RoomPause, TheRoomsControlsStayClearOfTheSpidersAndOfTheCombo) {
    ClusterGame& a = playing("A");
    Transform& player = *creatureOf(a, a).transform().parent();  // the player's root
    GameObject* combo = descendant(player, "ComboPanel");
    ASSERT_NE(combo, nullptr);
    // The panel is switched on by hand, so its place is checked without playing a combo.
    combo->setActive(true);
    struct Screen {
        int width, height;
    };
    // Four shapes: 5:3, 16:9, 20:9 and 4:3.
    for (Screen screen : {Screen{800, 480}, Screen{1280, 720}, Screen{2400, 1080}, Screen{1024, 768}}) {
        a.engine().settings().screenWidth = screen.width;
        a.engine().settings().screenHeight = screen.height;
        // The step lets the layout follow the new size before rectangles are read.
        cluster.step();
        const std::string at = std::to_string(screen.width) + " x " + std::to_string(screen.height);
        std::vector<std::pair<std::string, Rect>> placed;
        for (const char* name : {"SkateButton", "Status", "AttackButton", "ComboPanel"}) {
            GameObject* control = descendant(player, name);
            ASSERT_NE(control, nullptr) << name;
            placed.emplace_back(name, screenRectOf(*control));
        }
        // The stick gives its own pad rectangle rather than being measured through screenRectOf,
        // so it is copied into a Rect to be compared like the rest.
        const ScreenRect pad = extrasOf(a, a).joystick2->padRect();
        placed.emplace_back("the stick", Rect{pad.x, pad.y, pad.width, pad.height});
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const Rect& r = placed[i].second;
            // Touching an edge is allowed: at 800 wide a control may end at exactly 800.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= screen.width && r.yMax() <= screen.height)
                << placed[i].first << " on the screen at " << at;
            // Starting at i + 1 compares each pair once and no control with itself: five controls
            // make ten pairs a screen.
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_TRUE(r.intersect(placed[j].second).empty())
                    << placed[i].first << " and " << placed[j].first << " at " << at;
        }
    }
}

}  // namespace
}  // namespace st::test
