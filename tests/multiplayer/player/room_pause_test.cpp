// The spider's pause key in a room: a room's game goes on for everyone, so
// the key opens the room's menu and stops nothing.
#include <gtest/gtest.h>

#include "platform/ads/interstitial_ads.h"
#include "player_room.h"

namespace st::test {
namespace {

class CountingAds : public InterstitialAds {
public:
    int shown = 0;
    void showInterstitialAd() override { ++shown; }
};

class RoomPause : public PlayerRoom {};

TEST_F(RoomPause, ThePauseKeyOpensAndClosesTheRoomMenuWhileTimeGoesOn) {
    ClusterGame& a = playing("A");
    playing("B");
    RoomMultiplayerMenu& menu = *manager(a);
    kozaskript& spider = *creatureOf(a, a).getComponent<kozaskript>();
    auto& ads = a.engine().activeScene().createObject("Ads").addComponent<CountingAds>();
    spider.Reklamy = ads;
    ASSERT_FALSE(menu.isPaused);
    const float clockBefore = menu.currentRoundTime;
    const double timeBefore = a.engine().time().time;

    a.engine().input().tap(Key::Escape);
    cluster.step();
    EXPECT_TRUE(menu.isPaused) << "the room's menu opens";
    EXPECT_FALSE(spider.pauseObj[0]->activeSelf()) << "the level's pause panel stays shut";
    spider.attack();
    cluster.runSeconds(1);
    EXPECT_FLOAT_EQ(a.engine().timeScale(), 1);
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

}  // namespace
}  // namespace st::test
