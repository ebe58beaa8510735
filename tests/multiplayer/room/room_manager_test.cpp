/*
 * Checks the room manager on real clients that share a small arena: the published round and player
 * properties, joining and changing teams, and the food drops. The first client to enter a room
 * creates it and loads the arena, and later ones are brought there by scene syncing. Tests then
 * click or set the manager's fields, step all clients together and compare what each one sees. The
 * three suite names are aliases of one fixture, so they differ only in how the tests are grouped.
 */
#include <gtest/gtest.h>

#include <set>

#include "room_games.h"

namespace st::test {
namespace {

using RoomStart = RoomGames;
using Teams = RoomGames;
using Food = RoomGames;

// Compares with a small tolerance, since positions are floats that may have passed through a
// transform.
bool standsOnOneOf(const std::vector<Ref<GameObject>>& points, Vec3 at) {
    for (const auto& p : points)
        if (distance(p->transform().position(), at) < 1e-3f) return true;
    return false;
}

// Counts every copy in this client's scene, whether its own or another client's, by exact name.
int countNamed(Engine& e, const std::string& name) {
    int n = 0;
    for (GameObject* o : e.activeScene().objects()) n += o->name() == name;
    return n;
}

TEST_F(RoomStart, TheMasterPublishesTheRoundAndEveryPlayerStartsAsASpectator) {
    Game& a = enter("A");
    const double startMs = nowMs();
    // The gap makes a wrong start visible: a joiner counting from its own arrival would be ten
    // seconds off.
    runSeconds(10);
    Game& b = enter("B");  // a late joiner
    step(30);
    const CurrentRoom* room = b.room->currentRoom();
    ASSERT_TRUE(room);
    auto ref = propertyFloat(room->properties, room::kRefTime);
    ASSERT_TRUE(ref);
    EXPECT_EQ(a.manager()->referenceTime, *ref);
    EXPECT_EQ(b.manager()->referenceTime, *ref);
    EXPECT_EQ(propertyInt(room->properties, room::kTeam1Score), 0);
    EXPECT_EQ(propertyInt(room->properties, room::kTeam2Score), 0);
    for (Game* g : {&a, &b}) {
        // Each client checks both players, so the values must have reached the other side and not
        // just been set locally.
        for (const RoomPlayer& p : g->room->players()) {
            EXPECT_EQ(propertyString(p.properties(), room::kTeamName), std::string(room::kSpectators))
                << p.name();
            EXPECT_EQ(propertyInt(p.properties(), room::kKills), 0);
            EXPECT_EQ(propertyInt(p.properties(), room::kDeaths), 0);
            EXPECT_TRUE(propertyInt(p.properties(), room::kPing));
        }
        EXPECT_TRUE(g->manager()->isPaused);
        EXPECT_TRUE(g->gui->find("JOIN", ControlKind::Button));
        EXPECT_FALSE(g->manager()->enableHelper->activeSelf());
    }
    // The late joiner shows the master's time, counted from the master's start.
    EXPECT_NEAR(a.manager()->currentRoundTime, b.manager()->currentRoundTime, 0.02f);
    // Time left is the duration minus the elapsed seconds: 12 seconds after the start, 288 remain
    // of 300.
    EXPECT_NEAR(a.manager()->currentRoundTime, 300 - (nowMs() - startMs) / 1000, 0.05);
}

// Counts another player's "Ping" writes as this client receives them.
class PingWatch : public RoomCallbacks {
public:
    std::string of;
    std::vector<double> at;
    // Must be set before the watch is added as a listener, because the callback calls it unchecked
    // and an empty std::function throws.
    std::function<double()> now;
    void onPlayerPropertiesChanged(const RoomPlayer& p, const PropertyTable& changed) override {
        if (p.name() == of && changed.count(room::kPing)) at.push_back(now());
    }
};

TEST_F(RoomStart, ThePingIsPublishedAtOnceAndThenEveryFiveSecondsOfGameTime) {
    // B enters first so that the watch is already listening when A writes its first ping.
    Game& b = enter("B");
    PingWatch watch;
    watch.of = "A";
    watch.now = [this] { return nowMs() / 1000; };
    b.room->addListener(&watch);
    Game& a = enter("A");
    const double start = nowMs() / 1000;
    // If A's clock reads 1 s on entry, writes fall at 1, 5 and 10 s; the one at 15 s lies beyond
    // this run, which leaves three.
    runSeconds(12);
    // Removed before the first ASSERT, which may end the test while the client still holds a
    // pointer to this local.
    b.room->removeListener(&watch);
    ASSERT_EQ(watch.at.size(), 3u);
    EXPECT_NEAR(watch.at[0], start, 0.3);
    // Due at whole multiples of five seconds of the game's time, the first at once.
    EXPECT_LE(watch.at[1] - watch.at[0], 5.05);
    EXPECT_NEAR(watch.at[2] - watch.at[1], 5, 0.05);
    EXPECT_TRUE(propertyInt(a.room->localPlayer().properties(), room::kPing));
}

TEST_F(RoomStart, InSinglePlayerTheManagerWritesNothingAndStartsNothing) {
    Game& a = enter("A");
    Game& solo = add("Solo");
    // Overrides the multiplayer value that add() wrote, and must come before the arena loads and
    // its manager reads the preference.
    writePref(solo.engine->prefs(), keys::kSingle, 1);
    cluster.enterRoom(*solo.client, "CITY");
    stepUntil([&] { return solo.scene() == kArena; });
    // Longer than the longest food wait of 69 s, so a running timer would have shown itself.
    runSeconds(75);
    RoomMultiplayerMenu& m = *solo.manager();
    EXPECT_TRUE(solo.room->localPlayer().properties().empty());
    EXPECT_TRUE(m.delayAction);
    EXPECT_EQ(m.currentRoundTime, 0);
    EXPECT_FALSE(m.isPaused);
    // Food seen there comes from A's client only.
    for (GameObject* o : solo.engine->activeScene().objects())
        if (o->name() == "CatMeal") {
            EXPECT_FALSE(o->getComponent<NetworkView>()->isMine());
        }
    // Proves that drops did happen during the run, so the ownership loop isn't passing merely for
    // lack of food.
    EXPECT_GT(countNamed(*a.engine, "CatMeal"), 0);
    EXPECT_FALSE(solo.gui->find("PAUSE"));
}

TEST_F(RoomStart, ARoomWithoutRoundDurationSendsThePlayerBackToTheMenu) {
    Game& g = add("A");
    // Enters the room directly, because enter() would fill in a round duration and wait for the
    // arena. Only the game mode is set here.
    cluster.enterRoom(*g.client, "BARE", RoomOptions{4, 5000, {{room::kGameMode, NetValue("DM")}}, {}});
    g.room->loadLevel(kArena);
    EXPECT_TRUE(stepUntil([&] { return g.scene() == "menu"; }, 5));
    EXPECT_FALSE(g.room->connected());
}

TEST_F(RoomStart, ResolutionIndexIsTheMiddleOfWhatTheDisplayOffers) {
    struct Case {
        int offered;
        int index;
    };
    // The expected index is (n - 1) / 2 rounded down: 4 modes give 1, 5 give 2. With no modes it
    // must still be 0, not wrap below zero.
    for (Case c : {Case{1, 0}, Case{4, 1}, Case{5, 2}, Case{0, 0}}) {
        // Set before enter(), since the new client's prepare step hands the list to its screen.
        offeredResolutions = std::vector<Resolution>(c.offered, Resolution{640, 480, 60});
        // Each case has its own room name, so every client creates its room and none joins an
        // earlier one.
        Game& g = enter(numbered("R", c.offered), room::kFreeForAll, 300, numbered("RES", c.offered));
        EXPECT_EQ(g.manager()->resolutionIndex, c.index) << c.offered;
        EXPECT_EQ(g.manager()->resolutions.size(), static_cast<std::size_t>(c.offered));
    }
}

TEST_F(Teams, JoiningTheBattleSpawnsTheChosenSpiderOnASpawnPointOfEitherTeam) {
    struct Case {
        int selectedDino;
        const char* spawned;
    };
    // The first and last choice: the preference counts from 0 and the template names from 1, so 7
    // gives "Spider8".
    for (Case c : {Case{0, "Spider1"}, Case{7, "Spider8"}}) {
        Game& a =
            enter(numbered("A", c.selectedDino), room::kFreeForAll, 300, numbered("FFA", c.selectedDino));
        // add() has already written 0, so the choice is stored after entering and before the click
        // that spawns.
        writePref(a.engine->prefs(), keys::kSelectedDino, c.selectedDino);
        step(30);
        ASSERT_TRUE(a.gui->click("JOIN"));
        step(5);
        RoomMultiplayerMenu& m = *a.manager();
        ASSERT_TRUE(m.Player);
        EXPECT_EQ(m.Player->name(), a.room->localPlayer().name());
        EXPECT_EQ(m.Player->getComponent<NetworkView>()->templateName(), c.spawned);
        // In this mode the root stays at the origin; it is the "Body" child that is placed on a
        // spawn point, as checked below.
        EXPECT_EQ(m.Player->transform().position(), Vec3{});
        // Free-for-all has no team choice, yet joining still sets a team name, which is what ends
        // being a spectator.
        EXPECT_EQ(a.team(), "TEAM A");
        EXPECT_FALSE(m.isPaused);
        EXPECT_TRUE(m.joined);
        ASSERT_TRUE(m.kocka);
        EXPECT_EQ(m.kocka->name(), "Body");
        EXPECT_EQ(m.localCreature(), m.kocka.get());
        // What the world's props ask, through the object tagged "Room".
        auto* lookup = a.engine->findWithTag(room::kRoomTag)->getComponentInParent<LocalCreature>();
        ASSERT_TRUE(lookup);
        EXPECT_EQ(lookup->localCreature(), m.kocka.get());
        EXPECT_TRUE(standsOnOneOf(m.allSpawnPoints, m.kocka->transform().position()));
        EXPECT_FALSE(m.roomCamera->activeSelf());
        EXPECT_TRUE(m.enableHelper->activeSelf());
        EXPECT_FALSE(a.gui->find("JOIN"));
    }
}

TEST_F(Teams, TwoTeamPlaySpawnsAtTheChosenTeamsPointsWithTheirRotation) {
    Game& a = enter("A", room::kTwoTeams);
    Game& b = enter("B", room::kTwoTeams);
    step(30);
    ASSERT_TRUE(a.gui->click("TEAM A"));
    ASSERT_TRUE(b.gui->click("TEAM B"));
    step(5);
    for (auto [g, team] : {std::pair{&a, "TEAM A"}, std::pair{&b, "TEAM B"}}) {
        RoomMultiplayerMenu& m = *g->manager();
        ASSERT_TRUE(m.Player) << team;
        EXPECT_EQ(m.Player->getComponent<NetworkView>()->templateName(), kTeamPlayerTemplate);
        EXPECT_EQ(g->team(), team);
        const AllTeams& chosen = std::string(team) == "TEAM A" ? m.team_1 : m.team_2;
        bool matched = false;
        // Position and rotation must both match at the same point; a position from one and a
        // rotation from another don't count.
        for (const auto& p : chosen.spawnPoints)
            matched |= distance(p->transform().position(), m.Player->transform().position()) < 1e-3f &&
                       angleBetween(p->transform().rotation(), m.Player->transform().rotation()) < 0.01f;
        EXPECT_TRUE(matched) << team;
        // Here the root itself stands on the spawn point, and no child body is recorded as in
        // free-for-all.
        EXPECT_FALSE(m.kocka) << team;
    }
    // Each client sees the other's creature too.
    for (Game* g : {&a, &b}) {
        // Each scene holds both creatures, so exactly one of them must belong to the other client.
        int copies = 0;
        for (GameObject* o : g->engine->activeScene().objects())
            if (auto* view = o->getComponent<NetworkView>();
                view && view->templateName() == kTeamPlayerTemplate)
                copies += !view->isMine();
        EXPECT_EQ(copies, 1);
    }
}

TEST_F(Teams, TeamButtonsAreEnabledByTeamCreatureAndRoundEnd) {
    Game& a = enter("A", room::kTwoTeams);
    step(30);
    RoomMultiplayerMenu& m = *a.manager();
    // Steps a frame first so that the buttons are drawn from the fields just changed. A missing
    // button gives false too, the same as a disabled one.
    auto enabled = [&](const char* text) {
        step(1);
        const GuiControl* c = a.gui->find(text, ControlKind::Button);
        return c && c->enabled;
    };
    // A spectator may pick either team.
    EXPECT_TRUE(enabled("TEAM A"));
    EXPECT_TRUE(enabled("TEAM B"));
    EXPECT_FALSE(a.gui->find("RESUME"));
    ASSERT_TRUE(a.gui->click("TEAM A"));
    // Joining ended the pause, so it is set by hand to get the team buttons drawn again.
    m.isPaused = true;
    // With a creature in team A only the other team's button works.
    EXPECT_FALSE(enabled("TEAM A"));
    EXPECT_TRUE(enabled("TEAM B"));
    EXPECT_TRUE(a.gui->find("RESUME"));
    // While the round end shows, neither.
    m.roundEnded = true;
    EXPECT_FALSE(enabled("TEAM A"));
    EXPECT_FALSE(enabled("TEAM B"));
    m.roundEnded = false;
    // A team name but no creature: neither.
    a.engine->destroy(m.Player.get());
    EXPECT_FALSE(enabled("TEAM A"));
    EXPECT_FALSE(enabled("TEAM B"));
}

TEST_F(Teams, TheJoinButtonIgnoresTheRoundEndButNeedsASpectatorWithoutCreature) {
    Game& a = enter("A");
    step(30);
    RoomMultiplayerMenu& m = *a.manager();
    m.roundEnded = true;
    step(1);
    const GuiControl* join = a.gui->find("JOIN", ControlKind::Button);
    ASSERT_TRUE(join);
    EXPECT_TRUE(join->enabled);
    m.roundEnded = false;
    // Sets the name without spawning, so the button must go dead from the team name alone.
    a.room->setLocalPlayerProperties({{room::kTeamName, "TEAM A"}});
    step(1);
    // Looked up again after the step, so that the check reads the newly drawn button and not the
    // earlier one.
    join = a.gui->find("JOIN", ControlKind::Button);
    ASSERT_TRUE(join);
    EXPECT_FALSE(join->enabled);
}

TEST_F(Teams, ChangingTeamRenamesAtOnceAndAsksTheCreatureOnce) {
    Game& a = enter("A", room::kTwoTeams);
    step(30);
    ASSERT_TRUE(a.gui->click("TEAM A"));
    RoomMultiplayerMenu& m = *a.manager();
    // Kept to show later that the change reuses this creature instead of spawning a new one.
    Ref<GameObject> creature = m.Player;
    m.isPaused = true;
    step(1);
    ASSERT_TRUE(a.gui->tap("TEAM B"));
    step(1);
    // Read after a single frame, before the further steps that give the creature's message time to
    // arrive.
    EXPECT_EQ(a.team(), "TEAM B");
    step(5);
    ASSERT_TRUE(creature);
    // Exactly one: a message repeated on later frames would raise the count.
    EXPECT_EQ(creature->getComponent<SwapCounter>()->swaps, 1);
    EXPECT_EQ(m.Player, creature);
    EXPECT_FALSE(m.isPaused);
}

TEST_F(Food, EveryClientDropsFoodFromTwoTimersNearAFoodPoint) {
    Game& a = enter("A");
    Game& b = enter("B");
    // Both of A's timers fire one second after its start; B's a little later.
    runSeconds(1.2);
    // Two clients with two timers each make four pieces, and both clients see all of them.
    EXPECT_EQ(countNamed(*a.engine, "CatMeal"), 4);
    EXPECT_EQ(countNamed(*b.engine, "CatMeal"), 4);
    runSeconds(140);
    // Food lands 1.5 above its point, with x and z each shifted by -1 or 0, which makes four
    // possible places per point.
    const std::vector<Vec3> offsets{{-1, 1.5f, -1}, {-1, 1.5f, 0}, {0, 1.5f, -1}, {0, 1.5f, 0}};
    std::set<std::pair<float, float>> seen;
    int mine = 0;
    for (GameObject* food : a.engine->activeScene().objects()) {
        if (food->name() != "CatMeal") continue;
        // Only A's own drops are counted for the limits below, while the position check covers B's
        // as well.
        mine += food->getComponent<NetworkView>()->isMine();
        bool near = false;
        for (const auto& point : a.manager()->bodyNaZradlo)
            for (Vec3 off : offsets)
                if (distance(point->transform().position() + off, food->transform().position()) < 1e-4f) {
                    near = true;
                    seen.insert({off.x, off.z});
                }
        EXPECT_TRUE(near) << food->transform().position().x << " " << food->transform().position().z;
    }
    // Two timers of 15 to 69 s each over 141 s: at least 2 + 2 drops, at most 2 + 2 * 9.
    EXPECT_GE(mine, 4);
    EXPECT_LE(mine, 20);
    EXPECT_EQ(a.manager()->bodyNaZradlo.size(), 4u);
}

// The food timers go on until the scene goes; while the screen fades out
// after the connection closed, a drop finds no room and makes nothing.
TEST_F(Food, NothingIsDroppedOnceTheConnectionIsClosed) {
    Game& a = enter("A");
    const double startedAt = a.engine->time().time;
    a.room->disconnect();
    int food = 0;
    // Looks at every step and keeps the highest count, because the arena's objects are gone once
    // the menu loads.
    ASSERT_TRUE(stepUntil([&] {
        if (a.scene() != kArena) return true;
        food = std::max(food, countNamed(*a.engine, "CatMeal"));
        return false;
    }));
    // Guards the zero below: the timers first fire after one second, so a quicker change of scene
    // would prove nothing.
    ASSERT_GT(a.engine->time().time - startedAt, 1.0) << "the timers came due before the menu";
    EXPECT_EQ(food, 0);
    EXPECT_FALSE(a.engine->log().contains("CatMeal")) << "no complaint about it either";
}

TEST_F(Food, EatenFoodGoesOnEveryClient) {
    Game& a = enter("A");
    Game& b = enter("B");
    // Just past the first drops, and far from the next, which come 15 s later at the earliest.
    runSeconds(1.2);
    GameObject* food = nullptr;
    for (GameObject* o : b.engine->activeScene().objects())
        if (o->name() == "CatMeal" && !o->getComponent<NetworkView>()->isMine()) food = o;
    ASSERT_TRUE(food);
    // What the creature's food contact sends to the object tagged "Room".
    b.engine->findWithTag(room::kRoomTag)->sendMessageUpwards("DestroyZradlo", {food});
    step(10);
    // Four pieces less the eaten one. A, the owner, must lose it as well as B, which reported it.
    EXPECT_EQ(countNamed(*a.engine, "CatMeal"), 3);
    EXPECT_EQ(countNamed(*b.engine, "CatMeal"), 3);
}

}  // namespace
}  // namespace st::test
