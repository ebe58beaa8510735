#include "engine_fixture.h"

namespace st::test {
namespace {

using RoomClientInEngine = EngineFixture;

TEST_F(RoomClientInEngine, NotificationsReachActiveComponents) {
    Game& a = addGame("A");
    GameObject* manager = a.engine->find("room manager");
    ASSERT_NE(manager, nullptr);
    GameObject& off = a.engine->createObject("switched off");
    off.addComponent<Notices>().journal = &a.journal;
    off.setActive(false);
    a.room->connectUsingSettings("0.9");
    settle();
    std::vector<std::string> expected = {"menu: connected", "menu: joined lobby"};
    EXPECT_EQ(a.journal, expected);
    EXPECT_EQ(a.engine->findSystem<RoomClient>(), a.room);
}

TEST_F(RoomClientInEngine, NetworkCreationMakesOwnerAndRemoteCopies) {
    Game& a = inRoom("A", "CITY");
    Game& b = inRoom("B", "CITY");
    GameObject* spider = a.room->instantiate("Spider1", {1, 2, 3}, Quat::identity());
    ASSERT_NE(spider, nullptr);
    settle();
    ASSERT_EQ(creatures(a).size(), 1u);
    ASSERT_EQ(creatures(b).size(), 1u);
    Creature* mine = creatures(a)[0];
    Creature* copy = creatures(b)[0];
    EXPECT_TRUE(mine->mineWhenCreated) << "the owner's copy knows at creation";
    EXPECT_FALSE(copy->mineWhenCreated);
    EXPECT_TRUE(mine->networkView()->isMine());
    EXPECT_FALSE(copy->networkView()->isMine());
    EXPECT_EQ(copy->networkView()->viewId(), mine->networkView()->viewId());
    EXPECT_EQ(copy->networkView()->owner().name(), "A");
    EXPECT_EQ(copy->transform().position(), (Vec3{1, 2, 3}));

    Game& late = inRoom("C", "CITY");
    ASSERT_EQ(creatures(late).size(), 1u);
    EXPECT_FALSE(creatures(late)[0]->mineWhenCreated);

    // Only the owner or the master may destroy it.
    late.room->destroy(&creatures(late)[0]->gameObject());
    settle();
    EXPECT_EQ(creatures(a).size(), 1u);
    EXPECT_EQ(creatures(late).size(), 1u);
    EXPECT_TRUE(late.engine->log().contains("refused to destroy"));
    a.room->destroy(spider);
    settle();
    for (Game* g : {&a, &b, &late}) EXPECT_TRUE(creatures(*g).empty());
}

TEST_F(RoomClientInEngine, RemoteCallsReachTheHandlersOfTheObjectWithTheRealSender) {
    Game& a = inRoom("A", "CITY");
    Game& b = inRoom("B", "CITY");
    a.room->instantiate("Spider1", {}, Quat::identity());
    settle();
    Creature* onB = creatures(b)[0];
    NetworkView* viewOnB = onB->networkView();
    // B hits A's creature; "all" also runs at once on the sender's copy.
    viewOnB->rpc("DoDamage", CallTarget::All, 80.0f, b.room->localPlayer());
    EXPECT_EQ(onB->calls, (std::vector<std::string>{"DoDamage 80 by B sent by B"}));
    settle();
    EXPECT_EQ(creatures(a)[0]->calls, (std::vector<std::string>{"DoDamage 80 by B sent by B"}));

    // Others: not here. Two components answer the same name.
    viewOnB->rpc("SkateRPC", CallTarget::OthersBuffered);
    settle();
    EXPECT_EQ(onB->calls.size(), 1u);
    EXPECT_EQ(creatures(a)[0]->calls.back(), "SkateRPC");
    EXPECT_EQ(creatures(a)[0]->gameObject().getComponent<Echo>()->heard, 1);

    // Wrong arguments are refused, not converted.
    viewOnB->rpc("DoDamage", CallTarget::Others, 80, b.room->localPlayer());
    viewOnB->rpc("DoDamage", CallTarget::Others, 80.0f);
    settle();
    EXPECT_EQ(creatures(a)[0]->calls.size(), 2u);
    EXPECT_TRUE(a.engine->log().contains("argument 1 is a int"));
    EXPECT_TRUE(a.engine->log().contains("1 arguments, 2 expected"));

    // Naming another player is impossible.
    viewOnB->rpc("DoDamage", CallTarget::All, 5.0f, a.room->localPlayer());
    settle();
    EXPECT_EQ(creatures(a)[0]->calls.size(), 2u);
    EXPECT_EQ(onB->calls.size(), 1u);

    // A late joiner gets the buffered call once its copy exists.
    Game& c = inRoom("C", "CITY");
    ASSERT_EQ(creatures(c).size(), 1u);
    EXPECT_EQ(creatures(c)[0]->calls, (std::vector<std::string>{"SkateRPC"}));
}

TEST_F(RoomClientInEngine, AHandlerOfARemovedComponentIsNotCalled) {
    Game& a = inRoom("A", "CITY");
    Game& b = inRoom("B", "CITY");
    a.room->instantiate("Spider1", {}, Quat::identity());
    settle();
    GameObject& copy = creatures(b)[0]->gameObject();
    b.engine->destroy(copy.getComponent<Echo>());
    step();
    creatures(a)[0]->networkView()->rpc("SkateRPC", CallTarget::Others);
    settle();
    EXPECT_EQ(creatures(b)[0]->calls, (std::vector<std::string>{"SkateRPC"}));
}

TEST_F(RoomClientInEngine, TheOwnerStreamsOnTheSendTickAndCopiesRead) {
    Game& a = inRoom("A", "CITY");
    Game& b = inRoom("B", "CITY");
    GameObject* spider = a.room->instantiate("Spider1", {}, Quat::identity());
    spider->setName("Anna");
    settle();
    b.engine->log().clear();
    Creature* copy = creatures(b)[0];
    int before = copy->updatesRead;
    spider->transform().setPosition({5, 0, 7});
    step(60);  // one second
    EXPECT_NEAR(copy->updatesRead - before, 10, 1) << "ten a second by default";
    EXPECT_EQ(copy->receivedPosition, (Vec3{5, 0, 7}));
    EXPECT_EQ(copy->receivedName, "Anna");
    EXPECT_EQ(creatures(a)[0]->updatesRead, 0) << "the owner only writes";
}

// A reader that expects a string where the stream holds a vector.
class Mismatched : public NetworkBehaviour, public StreamObserver {
public:
    Vec3 first{};
    std::string second = "old";
    Quat third{0, 0, 0, 1};
    bool firstOk = false, secondOk = true, thirdOk = true;
    void onStreamStep(NetStream& s) override {
        if (s.isWriting()) {
            s.write(Vec3{1, 2, 3});
            s.write(Vec3{4, 5, 6});
            s.write(Quat{0, 1, 0, 0});
            return;
        }
        firstOk = s.read(first);
        secondOk = s.read(second);
        thirdOk = s.read(third);
    }
};

TEST_F(RoomClientInEngine, AValueOfAnotherTypeStopsTheReadingOfThatUpdate) {
    Game& a = inRoom("A", "CITY");
    Game& b = inRoom("B", "CITY");
    for (Game* g : {&a, &b})
        g->engine->templates().add("Odd", [](Scene& s) -> GameObject& {
            GameObject& o = s.createObject("Odd");
            o.addComponent<NetworkView>();
            o.addComponent<Mismatched>();
            return o;
        });
    a.room->instantiate("Odd", {}, Quat::identity());
    step(30);
    auto* reader = b.engine->findObjectOfType<Mismatched>();
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->firstOk);
    EXPECT_EQ(reader->first, (Vec3{1, 2, 3}));
    EXPECT_FALSE(reader->secondOk);
    EXPECT_EQ(reader->second, "old");
    EXPECT_FALSE(reader->thirdOk) << "nothing after the mismatch is read";
    EXPECT_EQ(reader->third, (Quat{0, 0, 0, 1}));
}

TEST_F(RoomClientInEngine, JoiningSyncsTheMastersSceneAndObjectsArriveInIt) {
    Game& a = inRoom("A", "CITY");
    a.room->loadLevel("Hra 3");
    step(2);
    EXPECT_EQ(a.engine->activeScene().name(), "Hra 3");
    EXPECT_TRUE(a.room->messageQueueRunning()) << "released once the level is in";
    a.room->instantiate("Spider1", {}, Quat::identity());
    a.room->instantiate("CatMeal", {}, Quat::identity());
    settle();

    Game& b = addGame("B");
    b.room->setAutomaticallySyncScene(true);
    b.room->connectUsingSettings("0.9");
    settle();
    b.room->session().joinRoom("CITY");
    settle();
    EXPECT_EQ(b.engine->activeScene().name(), "Hra 3");
    ASSERT_EQ(creatures(b).size(), 1u) << "created in the new scene, not the old one";
    EXPECT_EQ(creatures(b)[0]->gameObject().scene().name(), "Hra 3");
    EXPECT_NE(b.engine->find("CatMeal"), nullptr);
    EXPECT_NE(std::find(b.journal.begin(), b.journal.end(), "menu: joined room"), b.journal.end());
}

TEST_F(RoomClientInEngine, HeldBackNotificationsWaitForTheRelease) {
    Game& a = inRoom("A", "CITY");
    Game& b = inRoom("B", "CITY");
    b.journal.clear();
    b.room->setMessageQueueRunning(false);
    a.room->setRoomProperties({{"RefTime", NetValue(3.5f)}});
    a.room->setRoomProperties({{"Team1Score", NetValue(0)}});
    settle();
    EXPECT_TRUE(b.journal.empty());
    b.room->setMessageQueueRunning(true);
    step();
    std::vector<std::string> expected = {"menu: room RefTime=3.5", "menu: room Team1Score=0"};
    EXPECT_EQ(b.journal, expected);
}

TEST_F(RoomClientInEngine, SceneObjectsCarryCallsWrittenByTheMaster) {
    Game& a = inRoom("A", "CITY");
    Game& b = inRoom("B", "CITY");
    std::vector<Echo*> echoes;
    for (Game* g : {&a, &b}) {
        Scene::BuildScope build(g->engine->activeScene());  // as a scene builder makes it
        GameObject& building = g->engine->createObject("building");
        building.addComponent<NetworkView>().sceneViewId = 17;
        echoes.push_back(&building.addComponent<Echo>());
    }
    EXPECT_TRUE(a.engine->find("building")->getComponent<NetworkView>()->isMine()) << "the master's";
    EXPECT_FALSE(b.engine->find("building")->getComponent<NetworkView>()->isMine());
    b.engine->find("building")->getComponent<NetworkView>()->rpc("SkateRPC", CallTarget::AllBuffered);
    settle();
    EXPECT_EQ(echoes[0]->heard, 1);
    EXPECT_EQ(echoes[1]->heard, 1);
}

TEST_F(RoomClientInEngine, CopiesFromAnEarlierRoomDoNotStandInForTheNextRoomsObjects) {
    Game& a = inRoom("A", "FIRST");
    Game& b = inRoom("B", "FIRST");
    GameObject* old = a.room->instantiate("Spider1", {}, Quat::identity());
    settle();
    ASSERT_EQ(creatures(b).size(), 1u);
    std::int32_t oldView = old->getComponent<NetworkView>()->viewId();
    // B moves on; its copy of A's creature stays behind in its scene.
    b.room->session().leaveRoom();
    settle();
    Game& c = inRoom("C", "SECOND");
    b.room->session().joinRoom("SECOND");
    settle();
    GameObject* fresh = c.room->instantiate("Spider1", {7, 0, 0}, Quat::identity());
    settle();
    EXPECT_EQ(fresh->getComponent<NetworkView>()->viewId(), oldView) << "actor 1 of a new room, its first id";
    ASSERT_EQ(creatures(b).size(), 2u) << "a new copy beside the stale one";
    EXPECT_EQ(b.room->findView(oldView)->transform().position(), (Vec3{7, 0, 0}));
}

}  // namespace
}  // namespace st::test
