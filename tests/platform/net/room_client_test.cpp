/*
 * Tests the room client inside whole games, each with its own engine, scenes and templates, joined
 * through one in-memory cluster. A game creates a networked object from a template name, the other
 * games build their own copy from the template of the same name, and the copies are tied together
 * by their view id. Components register their call handlers in awake() and exchange state in
 * onStreamStep(), while notifications end up in a journal per game. Nothing reaches another game
 * until the cluster is stepped, so checks made before settle() show what happened locally and at
 * once.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game_cluster.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/network_view.h"

namespace st::test {
namespace {

// A networked creature: notes its role at creation, streams its pose and
// name, and answers two remote calls.
class Creature : public NetworkBehaviour, public StreamObserver {
public:
    // Sampled in awake(), so it is true only if the view already knew its owner when the component
    // woke up, not some frames later.
    bool mineWhenCreated = false;
    // A height of -100 is a value no test sends, so an update that was never read cannot pass for
    // a received one.
    Vec3 receivedPosition{0, -100, 0};
    Quat receivedRotation{};
    std::string receivedName;
    // Counts reading steps only; on the owner's copy it has to stay 0.
    int updatesRead = 0;
    std::vector<std::string> calls;

    // Handlers are found by name on the object's view, and the parameters of the member function
    // decide which arguments are accepted. The RpcInfo at the end is supplied on arrival and does
    // not count: DoDamage expects two arguments from the caller.
    void awake() override {
        mineWhenCreated = isMine();
        networkView()->addRpc("DoDamage", this, &Creature::DoDamage);
        networkView()->addRpc("SkateRPC", this, &Creature::SkateRPC);
    }
    // Writes down both the player named in the argument and the sender stamped on the call, so a
    // test can see that they agree. 80.0f from B gives "DoDamage 80 by B sent by B".
    void DoDamage(float damage, RoomPlayer player, const RpcInfo& info) {
        calls.push_back("DoDamage " + std::to_string(static_cast<int>(damage)) + " by " + player.name() + " sent by " +
                        info.sender.name());
    }
    void SkateRPC() { calls.push_back("SkateRPC"); }

    // One method serves both directions. Values carry no names and are matched by position, so the
    // reads must keep the order of the writes: position, rotation, name. Changing one branch
    // without the other breaks the exchange.
    void onStreamStep(NetStream& stream) override {
        if (stream.isWriting()) {
            stream.write(transform().position());
            stream.write(transform().rotation());
            stream.write(gameObject().name());
            return;
        }
        ++updatesRead;
        stream.read(receivedPosition);
        stream.read(receivedRotation);
        stream.read(receivedName);
    }
};

// A second component answering the same call name, as two score components do.
class Echo : public NetworkBehaviour {
public:
    int heard = 0;
    // Creature registers the same name on the same object. Neither registration may replace the
    // other, and a call has to run both.
    void awake() override { networkView()->addRpc("SkateRPC", this, &Echo::SkateRPC); }
    void SkateRPC() { ++heard; }
};

// Writes every notification it gets into a shared journal.
class Notices : public NetworkBehaviour {
public:
    // Set by whoever adds the component, after it exists. While it is null, notifications are
    // dropped silently.
    std::vector<std::string>* journal = nullptr;
    void onConnectedToServer() override { note("connected"); }
    void onJoinedLobby() override { note("joined lobby"); }
    void onCreatedRoom() override { note("created room"); }
    void onJoinedRoom() override { note("joined room"); }
    void onPlayerConnected(const RoomPlayer& p) override { note("player connected " + p.name()); }
    // Writes one line per changed key, for example "menu: room Team1Score=0".
    void onRoomPropertiesChanged(const PropertyTable& t) override {
        for (const auto& [k, v] : t) note("room " + k + "=" + describe(v));
    }
    void onConnectionLost(DisconnectCause c) override { note(std::string("lost: ") + toString(c)); }

private:
    // The scene in front tells which scene's manager heard the notification, which matters once a
    // game has changed levels.
    void note(const std::string& line) {
        if (journal) journal->push_back(gameObject().scene().name() + ": " + line);
    }
};

// Games whose start scene "menu" (and the level "Hra 3") hold a room
// manager writing the notifications into the game's journal, with two
// network templates.
class RoomClientInEngine : public ::testing::Test {
protected:
    // The setup has to be in place before a test adds its first game, since it brings the
    // templates and the start scene.
    RoomClientInEngine() {
        GameSetup setup;
        setup.prepare = [this](ClusterGame& g) { prepare(g); };
        setup.scene = "menu";
        cluster.setGameSetup(setup);
    }
    // Each game gets the same templates under the same names. The name is what links an object
    // made in one game to the copies in the others, so a template missing in one game could not be
    // built there.
    void prepare(ClusterGame& g) {
        Engine& e = g.engine();
        e.templates().add("Spider1", [](Scene& s) -> GameObject& {
            GameObject& o = s.createObject("Spider1");
            // The object needs its view, because awake() of the two components below registers
            // handlers on it.
            o.addComponent<NetworkView>();
            o.addComponent<Creature>();
            o.addComponent<Echo>();
            return o;
        });
        e.templates().add("CatMeal", [](Scene& s) -> GameObject& {
            GameObject& o = s.createObject("CatMeal");
            o.addComponent<NetworkView>();
            return o;
        });
        // Keeping this pointer is sound because a std::map does not move its elements when others
        // are added. The scene builders use it long after this function has returned.
        std::vector<std::string>* journal = &journals[g.name()];
        for (std::string name : {"menu", "Hra 3"})
            e.sceneRegistry().add(name, [journal](Scene& s) {
                GameObject& o = s.createObject("room manager");
                o.addComponent<Notices>().journal = journal;
            });
    }
    std::vector<std::string>& journal(ClusterGame& g) { return journals[g.name()]; }

    std::map<std::string, std::vector<std::string>> journals;
    GameCluster cluster;  // after the journals: the games write into them until they go
};

TEST_F(RoomClientInEngine, NotificationsReachActiveComponents) {
    ClusterGame& a = cluster.addGame("A");
    GameObject* manager = a.engine().find("room manager");
    ASSERT_NE(manager, nullptr);
    // Writes into the same journal as the active manager, so a notification that wrongly reached
    // the inactive object would show up as a doubled line.
    GameObject& off = a.engine().createObject("switched off");
    off.addComponent<Notices>().journal = &journal(a);
    // Has to come before connecting, or the object would still be active for the first
    // notification.
    off.setActive(false);
    a.room().connectUsingSettings("0.9");
    cluster.settle();
    std::vector<std::string> expected = {"menu: connected", "menu: joined lobby"};
    EXPECT_EQ(journal(a), expected);
    EXPECT_EQ(a.engine().findSystem<RoomClient>(), &a.room());
}

TEST_F(RoomClientInEngine, NetworkCreationMakesOwnerAndRemoteCopies) {
    ClusterGame& a = cluster.joinOrCreate("A", "CITY");
    ClusterGame& b = cluster.joinOrCreate("B", "CITY");
    // The creator gets its own copy straight away, before the service has answered; the other
    // games need the settle() below.
    GameObject* spider = a.room().instantiate("Spider1", {1, 2, 3}, Quat::identity());
    ASSERT_NE(spider, nullptr);
    cluster.settle();
    ASSERT_EQ(a.all<Creature>().size(), 1u);
    ASSERT_EQ(b.all<Creature>().size(), 1u);
    Creature* mine = a.all<Creature>()[0];
    Creature* copy = b.all<Creature>()[0];
    EXPECT_TRUE(mine->mineWhenCreated) << "the owner's copy knows at creation";
    EXPECT_FALSE(copy->mineWhenCreated);
    EXPECT_TRUE(mine->networkView()->isMine());
    EXPECT_FALSE(copy->networkView()->isMine());
    // The shared view id is what makes the two separate objects one networked object.
    EXPECT_EQ(copy->networkView()->viewId(), mine->networkView()->viewId());
    EXPECT_EQ(copy->networkView()->owner().name(), "A");
    EXPECT_EQ(copy->transform().position(), (Vec3{1, 2, 3}));

    ClusterGame& late = cluster.joinOrCreate("C", "CITY");
    ASSERT_EQ(late.all<Creature>().size(), 1u);
    // The late joiner is neither the owner nor the master, which the refused destruction below
    // relies on.
    EXPECT_FALSE(late.all<Creature>()[0]->mineWhenCreated);

    // Only the owner or the master may destroy it.
    late.room().destroy(&late.all<Creature>()[0]->gameObject());
    cluster.settle();
    EXPECT_EQ(a.all<Creature>().size(), 1u);
    // The copy survives even in the game that asked: a destruction that is refused must not remove
    // anything locally.
    EXPECT_EQ(late.all<Creature>().size(), 1u);
    EXPECT_TRUE(late.engine().log().contains("refused to destroy"));
    a.room().destroy(spider);
    cluster.settle();
    // From here on `spider` and the Creature pointers taken above refer to destroyed objects and
    // must not be used.
    for (ClusterGame* g : {&a, &b, &late}) EXPECT_TRUE(g->all<Creature>().empty());
}

TEST_F(RoomClientInEngine, RemoteCallsReachTheHandlersOfTheObjectWithTheRealSender) {
    ClusterGame& a = cluster.joinOrCreate("A", "CITY");
    ClusterGame& b = cluster.joinOrCreate("B", "CITY");
    a.room().instantiate("Spider1", {}, Quat::identity());
    cluster.settle();
    Creature* onB = b.all<Creature>()[0];
    NetworkView* viewOnB = onB->networkView();
    // B hits A's creature; "all" also runs at once on the sender's copy.
    viewOnB->rpc("DoDamage", CallTarget::All, 80.0f, b.room().localPlayer());
    // Checked before any step of the cluster: the sender runs its part of an All call inside rpc()
    // itself.
    EXPECT_EQ(onB->calls, (std::vector<std::string>{"DoDamage 80 by B sent by B"}));
    cluster.settle();
    EXPECT_EQ(a.all<Creature>()[0]->calls, (std::vector<std::string>{"DoDamage 80 by B sent by B"}));

    // Others: not here. Two components answer the same name.
    viewOnB->rpc("SkateRPC", CallTarget::OthersBuffered);
    cluster.settle();
    // Still the one DoDamage entry, since Others leaves out the sender's copy.
    EXPECT_EQ(onB->calls.size(), 1u);
    EXPECT_EQ(a.all<Creature>()[0]->calls.back(), "SkateRPC");
    // Creature and Echo both registered SkateRPC, so the single call has to show in both.
    EXPECT_EQ(a.all<Creature>()[0]->gameObject().getComponent<Echo>()->heard, 1);

    // Wrong arguments are refused, not converted.
    viewOnB->rpc("DoDamage", CallTarget::Others, 80, b.room().localPlayer());
    viewOnB->rpc("DoDamage", CallTarget::Others, 80.0f);
    cluster.settle();
    // Still DoDamage and SkateRPC, nothing new. The first call passed the int 80 where a float is
    // declared, the second left out the player; each leaves its own message in the receiver's log.
    EXPECT_EQ(a.all<Creature>()[0]->calls.size(), 2u);
    EXPECT_TRUE(a.engine().log().contains("argument 1 is a int"));
    EXPECT_TRUE(a.engine().log().contains("1 arguments, 2 expected"));

    // Naming another player is impossible.
    viewOnB->rpc("DoDamage", CallTarget::All, 5.0f, a.room().localPlayer());
    cluster.settle();
    // B sent this call but named A as the player. It runs neither on A nor on B's own copy,
    // although the target All would normally include the sender.
    EXPECT_EQ(a.all<Creature>()[0]->calls.size(), 2u);
    EXPECT_EQ(onB->calls.size(), 1u);

    // A late joiner gets the buffered call once its copy exists.
    ClusterGame& c = cluster.joinOrCreate("C", "CITY");
    ASSERT_EQ(c.all<Creature>().size(), 1u);
    // Only SkateRPC was sent as buffered. The DoDamage calls are not replayed to someone who joins
    // later.
    EXPECT_EQ(c.all<Creature>()[0]->calls, (std::vector<std::string>{"SkateRPC"}));
}

TEST_F(RoomClientInEngine, AHandlerOfARemovedComponentIsNotCalled) {
    ClusterGame& a = cluster.joinOrCreate("A", "CITY");
    ClusterGame& b = cluster.joinOrCreate("B", "CITY");
    a.room().instantiate("Spider1", {}, Quat::identity());
    cluster.settle();
    GameObject& copy = b.all<Creature>()[0]->gameObject();
    // Removes just the one component. The object, its view and the Creature with a handler of the
    // same name stay.
    b.engine().destroy(copy.getComponent<Echo>());
    // Gives the removal a frame to take effect before the call is sent.
    cluster.step();
    a.all<Creature>()[0]->networkView()->rpc("SkateRPC", CallTarget::Others);
    cluster.settle();
    // The call must pass over the removed Echo and still reach the Creature; stopping at a stale
    // registration would lose it, and calling it would touch a dead component.
    EXPECT_EQ(b.all<Creature>()[0]->calls, (std::vector<std::string>{"SkateRPC"}));
}

TEST_F(RoomClientInEngine, TheOwnerStreamsOnTheSendTickAndCopiesRead) {
    ClusterGame& a = cluster.joinOrCreate("A", "CITY");
    ClusterGame& b = cluster.joinOrCreate("B", "CITY");
    GameObject* spider = a.room().instantiate("Spider1", {}, Quat::identity());
    // The template names the object "Spider1", so the name "Anna" can reach the copy only through
    // the stream.
    spider->setName("Anna");
    cluster.settle();
    b.engine().log().clear();
    Creature* copy = b.all<Creature>()[0];
    // The settle() above already let some updates through, so the count is taken as a difference.
    int before = copy->updatesRead;
    spider->transform().setPosition({5, 0, 7});
    cluster.step(60);  // one second
    // Sixty frames with ten sends a second make one send every six frames. The tolerance of 1
    // covers where in that rhythm the second begins.
    EXPECT_NEAR(copy->updatesRead - before, 10, 1) << "ten a second by default";
    EXPECT_EQ(copy->receivedPosition, (Vec3{5, 0, 7}));
    EXPECT_EQ(copy->receivedName, "Anna");
    EXPECT_EQ(a.all<Creature>()[0]->updatesRead, 0) << "the owner only writes";
}

// A reader that expects a string where the stream holds a vector.
class Mismatched : public NetworkBehaviour, public StreamObserver {
public:
    // The fields start with the opposite of what the test expects: firstOk has to turn true, the
    // other two flags have to turn false. A read that never happened therefore fails the test.
    Vec3 first{};
    std::string second = "old";
    Quat third{0, 0, 0, 1};
    bool firstOk = false, secondOk = true, thirdOk = true;
    void onStreamStep(NetStream& s) override {
        if (s.isWriting()) {
            s.write(Vec3{1, 2, 3});
            // Read back below as a string, which is the deliberate mismatch.
            s.write(Vec3{4, 5, 6});
            s.write(Quat{0, 1, 0, 0});
            return;
        }
        firstOk = s.read(first);
        secondOk = s.read(second);
        // The value here is a Quat and a Quat is asked for, so by itself this read would succeed.
        // It must fail because the read before it did.
        thirdOk = s.read(third);
    }
};

TEST_F(RoomClientInEngine, AValueOfAnotherTypeStopsTheReadingOfThatUpdate) {
    ClusterGame& a = cluster.joinOrCreate("A", "CITY");
    ClusterGame& b = cluster.joinOrCreate("B", "CITY");
    // Both games need the template, the creator for its own object and the other for its copy.
    for (ClusterGame* g : {&a, &b})
        g->engine().templates().add("Odd", [](Scene& s) -> GameObject& {
            GameObject& o = s.createObject("Odd");
            o.addComponent<NetworkView>();
            o.addComponent<Mismatched>();
            return o;
        });
    a.room().instantiate("Odd", {}, Quat::identity());
    // Half a second, enough for about five updates at the default rate.
    cluster.step(30);
    auto* reader = b.engine().findObjectOfType<Mismatched>();
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->firstOk);
    EXPECT_EQ(reader->first, (Vec3{1, 2, 3}));
    EXPECT_FALSE(reader->secondOk);
    // A failed read leaves its target as it was.
    EXPECT_EQ(reader->second, "old");
    EXPECT_FALSE(reader->thirdOk) << "nothing after the mismatch is read";
    EXPECT_EQ(reader->third, (Quat{0, 0, 0, 1}));
}

TEST_F(RoomClientInEngine, JoiningSyncsTheMastersSceneAndObjectsArriveInIt) {
    ClusterGame& a = cluster.joinOrCreate("A", "CITY");
    a.room().loadLevel("Hra 3");
    cluster.step(2);
    EXPECT_EQ(a.engine().activeScene().name(), "Hra 3");
    EXPECT_TRUE(a.room().messageQueueRunning()) << "released once the level is in";
    a.room().instantiate("Spider1", {}, Quat::identity());
    a.room().instantiate("CatMeal", {}, Quat::identity());
    cluster.settle();

    // Joins step by step instead of through joinOrCreate(), because scene syncing has to be
    // switched on before B enters the room.
    ClusterGame& b = cluster.addGame("B");
    b.room().setAutomaticallySyncScene(true);
    b.room().connectUsingSettings("0.9");
    cluster.settle();
    b.room().session().joinRoom("CITY");
    cluster.settle();
    EXPECT_EQ(b.engine().activeScene().name(), "Hra 3");
    // The creations wait for the level change. Built earlier, the objects would belong to "menu"
    // and go with it.
    ASSERT_EQ(b.all<Creature>().size(), 1u) << "created in the new scene, not the old one";
    EXPECT_EQ(b.all<Creature>()[0]->gameObject().scene().name(), "Hra 3");
    EXPECT_NE(b.engine().find("CatMeal"), nullptr);
    // The notice still came to the manager of the old scene, so joining is announced before the
    // level is changed.
    EXPECT_NE(std::find(journal(b).begin(), journal(b).end(), "menu: joined room"), journal(b).end());
}

TEST_F(RoomClientInEngine, HeldBackNotificationsWaitForTheRelease) {
    ClusterGame& a = cluster.joinOrCreate("A", "CITY");
    ClusterGame& b = cluster.joinOrCreate("B", "CITY");
    // Drops the lines from joining, so that what follows is due to the property changes alone.
    journal(b).clear();
    b.room().setMessageQueueRunning(false);
    a.room().setRoomProperties({{"RefTime", NetValue(3.5f)}});
    // Sent as a second change, not in one table, so that the order of the held notifications can
    // be checked as well.
    a.room().setRoomProperties({{"Team1Score", NetValue(0)}});
    cluster.settle();
    EXPECT_TRUE(journal(b).empty());
    b.room().setMessageQueueRunning(true);
    // A single step is enough to hand over all that was held back, oldest first.
    cluster.step();
    std::vector<std::string> expected = {"menu: room RefTime=3.5", "menu: room Team1Score=0"};
    EXPECT_EQ(journal(b), expected);
}

TEST_F(RoomClientInEngine, SceneObjectsCarryCallsWrittenByTheMaster) {
    ClusterGame& a = cluster.joinOrCreate("A", "CITY");
    ClusterGame& b = cluster.joinOrCreate("B", "CITY");
    std::vector<Echo*> echoes;
    for (ClusterGame* g : {&a, &b}) {
        Scene::BuildScope build(g->engine().activeScene());  // as a scene builder makes it
        GameObject& building = g->engine().createObject("building");
        // Nobody creates this object over the network. Each game builds its own, and the equal id
        // 17 is what pairs them.
        building.addComponent<NetworkView>().sceneViewId = 17;
        echoes.push_back(&building.addComponent<Echo>());
    }
    EXPECT_TRUE(a.engine().find("building")->getComponent<NetworkView>()->isMine()) << "the master's";
    EXPECT_FALSE(b.engine().find("building")->getComponent<NetworkView>()->isMine());
    // The call comes from B, which does not own the building: ownership governs streams and
    // destruction, not who may call.
    b.engine().find("building")->getComponent<NetworkView>()->rpc("SkateRPC", CallTarget::AllBuffered);
    cluster.settle();
    // Exactly once each: A hears it from the service, B ran it itself and must not get it a second
    // time.
    EXPECT_EQ(echoes[0]->heard, 1);
    EXPECT_EQ(echoes[1]->heard, 1);
}

TEST_F(RoomClientInEngine, CopiesFromAnEarlierRoomDoNotStandInForTheNextRoomsObjects) {
    ClusterGame& a = cluster.joinOrCreate("A", "FIRST");
    ClusterGame& b = cluster.joinOrCreate("B", "FIRST");
    // Stands at the origin, unlike the object of the second room, so that the two copies on B can
    // be told apart.
    GameObject* old = a.room().instantiate("Spider1", {}, Quat::identity());
    cluster.settle();
    ASSERT_EQ(b.all<Creature>().size(), 1u);
    // Taken while the object is certain to exist; it is compared with an id from the next room.
    std::int32_t oldView = old->getComponent<NetworkView>()->viewId();
    // B moves on; its copy of A's creature stays behind in its scene.
    b.room().session().leaveRoom();
    cluster.settle();
    // C has to enter SECOND before B, so that it becomes actor 1 there as A was in FIRST. Its
    // first id is then the same number as A's.
    ClusterGame& c = cluster.joinOrCreate("C", "SECOND");
    b.room().session().joinRoom("SECOND");
    cluster.settle();
    GameObject* fresh = c.room().instantiate("Spider1", {7, 0, 0}, Quat::identity());
    cluster.settle();
    EXPECT_EQ(fresh->getComponent<NetworkView>()->viewId(), oldView) << "actor 1 of a new room, its first id";
    // If B took the stale copy with the same id for the new object, there would be only one here.
    ASSERT_EQ(b.all<Creature>().size(), 2u) << "a new copy beside the stale one";
    // The id now has to lead to the new copy at x = 7. Calls and streams would otherwise go to the
    // leftover from the first room.
    EXPECT_EQ(b.room().findView(oldView)->transform().position(), (Vec3{7, 0, 0}));
}

TEST_F(RoomClientInEngine, AfterARejoinObjectsSurviveAndThoseGoneMeanwhileGoHereToo) {
    ClusterGame& a = cluster.joinOrCreate("A", "CITY");
    ClusterGame& b = cluster.joinOrCreate("B", "CITY");
    GameObject* mine = b.room().instantiate("Spider1", {1, 0, 0}, Quat::identity());
    GameObject* food = a.room().instantiate("CatMeal", {}, Quat::identity());
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(food, nullptr);
    cluster.settle();
    ASSERT_EQ(a.all<Creature>().size(), 1u);
    // Kept to show later that this very object lived through B's absence, not one created anew in
    // its place.
    Creature* copyOnA = a.all<Creature>()[0];
    journal(b).clear();

    cluster.network().setDropDetectionMs(100);
    cluster.network().cut(b.address());
    a.room().destroy(food);  // B cannot hear of it
    // The drop is noticed 100 ms after the cut. Waiting for rejoining() makes sure that the next
    // creation falls into the time away.
    ASSERT_TRUE(cluster.stepUntil([&] { return b.room().rejoining(); }, 1));
    EXPECT_TRUE(b.room().inRoom()) << "the game plays on";
    // Made while away: the service hears of it after the rejoin.
    GameObject* second = b.room().instantiate("Spider1", {2, 0, 0}, Quat::identity());
    // Creation works without a connection because the local copy and its id do not depend on the
    // service.
    ASSERT_NE(second, nullptr);
    cluster.settle();

    EXPECT_FALSE(b.room().rejoining());
    // The rejoin stays hidden from the game. The message looks into the journal again so as not to
    // index an empty one.
    EXPECT_TRUE(journal(b).empty()) << "no notice at all: " << (journal(b).empty() ? "" : journal(b)[0]);
    EXPECT_EQ(b.all<Creature>().size(), 2u) << "both of its creatures are still there";
    EXPECT_EQ(b.find("CatMeal"), nullptr) << "the food eaten meanwhile is gone here too";
    ASSERT_EQ(a.all<Creature>().size(), 2u);
    // Compares addresses, so a copy that was destroyed and created again would fail even with the
    // same id.
    EXPECT_EQ(a.all<Creature>()[0], copyOnA) << "the others keep their copy of the returning player's creature";
    // The returning player's creature streams again.
    mine->transform().setPosition({5, 0, 0});
    cluster.runSeconds(0.5);
    // Half a second holds about five sends, so the new position must have come through the
    // restored connection.
    EXPECT_EQ(copyOnA->receivedPosition, (Vec3{5, 0, 0}));
}

}  // namespace
}  // namespace st::test
