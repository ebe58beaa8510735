/*
 * Checks how long uneaten food lasts, in a room and in single player, and where name tags are
 * drawn. In a room the creator's client times the food and the others follow its removal; in
 * single player the engine removes it without a room. The tag's rectangle is first checked as
 * plain arithmetic, then on screen by searching the controls of a client's last GUI pass.
 */
#include <gtest/gtest.h>

#include "content/player_templates.h"
#include "multiplayer/player/DrawPlayerName.h"
#include "multiplayer/player/destroyMP.h"
#include "platform/imgui/gui_system.h"
#include "platform/media/camera.h"
#include "player_room.h"

namespace st::test {
namespace {

class Food : public PlayerRoom {};

TEST_F(Food, FoodNobodyEatsGoesAfterFiftySecondsOnEveryClientByItsCreatorsHand) {
    ClusterGame& a = enter("A");
    ClusterGame& b = enter("B");
    ClusterGame& c = enter("C");
    // Making the food through B's room makes B its creator, and so the client whose timer counts.
    GameObject* made = b.room().instantiate(room::kFoodTemplate, {50, 1.5f, 50}, Quat::identity());
    ASSERT_NE(made, nullptr);
    const std::int32_t view = made->getComponent<NetworkView>()->viewId();
    EXPECT_EQ(made->tag(), "zradlo");
    // Clients hold separate objects for the same food, so it is looked up by the view id they
    // share.
    auto present = [&](ClusterGame& g) { return g.room().findView(view) != nullptr; };
    cluster.settle();
    for (ClusterGame* g : {&a, &b, &c}) EXPECT_TRUE(present(*g)) << g->name();
    // B leaves its own food to its own timer; the others only wait for B's removal.
    cluster.runSeconds(destroyMP::kLifetime - 1);
    for (ClusterGame* g : {&a, &b, &c}) EXPECT_TRUE(present(*g)) << g->name() << " at 49 s";
    // Brings the clock to 50.5 s, and the settling after it gives B's removal time to reach A and
    // C.
    cluster.runSeconds(1.5);
    cluster.settle();
    for (ClusterGame* g : {&a, &b, &c}) EXPECT_FALSE(present(*g)) << g->name() << " at 50 s";
    EXPECT_FALSE(a.logContains("refused")) << "nobody asked to remove what is not theirs";
}

TEST(FoodAlone, InSinglePlayerFoodIsRemovedLocallyAfterFiftySeconds) {
    EngineConfig config;
    config.echoLog = false;
    Engine e(std::move(config));
    writePref(e.prefs(), keys::kSingle, 1);
    registerPlayerTemplates(e);
    // The reference turns false once the object is destroyed, so it can still be tested after the
    // removal.
    Ref<GameObject> food = e.instantiate(room::kFoodTemplate, {}, Quat::identity());
    ASSERT_TRUE(food);
    e.runSeconds(destroyMP::kLifetime - 0.5);
    EXPECT_TRUE(food);
    e.runSeconds(1);
    EXPECT_FALSE(food);
}

TEST(NameTag, HangsOverThePointAndRisesWithDistanceUpToALimit) {
    struct Case {
        Vec3 onScreen;
        std::optional<float> top;
    };
    const float height = 600;
    // The tag's top is the height less the point's y, less 3 * z + 5, which stops at 55. At z = 10
    // that is 35 and at 16 it is 53; at 17 it would be 56, so the limit applies. A depth of zero
    // or less gives no rectangle.
    for (Case c : {Case{{400, 300, 10}, 600 - 300 - 35.0f}, Case{{400, 300, 16}, 600 - 300 - 53.0f},
                   Case{{400, 300, 17}, 600 - 300 - 55.0f}, Case{{400, 300, 80}, 600 - 300 - 55.0f},
                   Case{{400, 300, 0}, std::nullopt}, Case{{400, 300, -5}, std::nullopt}}) {
        auto rect = DrawPlayerName::tagRect(c.onScreen, height);
        ASSERT_EQ(rect.has_value(), c.top.has_value()) << c.onScreen.z;
        if (!rect) continue;
        EXPECT_FLOAT_EQ(rect->y, *c.top) << c.onScreen.z;
        // Half the width of 200 is taken off, which centres the tag on the point.
        EXPECT_FLOAT_EQ(rect->x, c.onScreen.x - 100) << c.onScreen.z;
        EXPECT_FLOAT_EQ(rect->width, 200);
        EXPECT_FLOAT_EQ(rect->height, 30);
    }
}

class NameTags : public PlayerRoom {
protected:
    // The name tags drawn in the last GUI pass (green, in front of the HUD), by text.
    static std::vector<GuiControl> tags(ClusterGame& g, const std::string& text) {
        std::vector<GuiControl> out;
        // Text alone is not enough, since other labels could show the same name; depth and tint
        // pick out the tags.
        for (const GuiControl& c : findGui(g.engine())->controls())
            if (c.kind == ControlKind::Label && c.text == text && c.depth == 2 && c.tint == Color{0.1f, 0.9f, 0.5f, 1})
                out.push_back(c);
        return out;
    }
    static bool drawn(ClusterGame& g, const std::string& text) { return !tags(g, text).empty(); }
};

TEST_F(NameTags, ATeamMateInViewShowsTheOwnersNameAndNothingShowsBehindTheCamera) {
    ClusterGame& a = playing("A", room::kTwoTeams, room::kTeamA);
    ClusterGame& b = playing("B", room::kTwoTeams, room::kTeamA);
    ClusterGame& c = playing("C", room::kTwoTeams, room::kTeamB);
    place(a, {0, 1.05f, 0});
    place(b, {0, 1.05f, 10});
    place(c, {3, 1.05f, 10});
    // B's object name from the stream does not change the tag: it is B's room name.
    copyOf(b, b)->setName("somebody else");
    cluster.runSeconds(0.3);
    EXPECT_TRUE(drawn(a, "B"));
    EXPECT_FALSE(drawn(a, "C")) << "not a team mate";
    EXPECT_FALSE(drawn(b, "B")) << "nobody sees their own tag";

    Camera& camera = *Camera::main(a.engine());
    const Vec3 point = copyOf(a, b)->getComponent<DrawPlayerName>()->positionDisplay->transform().position();
    const Vec3 onScreen = camera.worldToScreenPoint(point);
    // Exactly one tag must exist before the first is taken, as front() on an empty vector is
    // undefined.
    ASSERT_EQ(tags(a, "B").size(), 1u);
    const GuiControl tag = tags(a, "B").front();
    EXPECT_NEAR(tag.rect.x + tag.rect.width / 2, onScreen.x, 0.01f);
    // The expected top comes from the same function the arithmetic test covers, so this checks
    // that the projected point is what gets passed to it.
    EXPECT_NEAR(tag.rect.y, DrawPlayerName::tagRect(onScreen, a.engine().settings().screenHeight)->y, 0.01f);

    place(a, {0, 1.05f, 0}, 180);  // B is behind A's camera now
    EXPECT_FALSE(drawn(a, "B"));
}

}  // namespace
}  // namespace st::test
