/*
 * Runs several sessions in one room and checks what the service does with created objects, remote
 * calls, destructions and streams. Tests queue sends on one session, let settle() carry them
 * through, then compare what the other sessions recorded. The order of the inRoom() calls matters:
 * the first session in becomes actor 1 and master, the next actor 2, and the expected owners,
 * senders and refusals follow from that. A session that joins at the end shows what the service
 * still keeps for the room.
 */
#include <algorithm>

#include "session_test.h"

namespace st::test {
namespace {

using Objects = SessionTest;

// The id comes from the session's own block, so it is known and returned before the service has
// heard of the object. Other sessions see the object only after a settle().
std::int32_t spawn(ClusterSession& c, const std::string& templateName) {
    std::int32_t view = c.session().allocateViewIds(1);
    c.session().sendInstantiate(Instantiate{view, 1, templateName, {1, 2, 3}, {0, 0, 0, 1}, 0});
    return view;
}

// Leaves the argument list empty; a test that checks arguments builds its RemoteCall itself.
RemoteCall call(std::int32_t view, const std::string& name, bool buffered, RpcTarget target = RpcTarget::All) {
    return RemoteCall{view, name, target, buffered, {}};
}

// Gives "method@viewId" in order of arrival, for example "Shake@42", so that one vector comparison
// checks names, objects, order and number of calls together.
std::vector<std::string> callNames(const SessionRecorder& r) {
    std::vector<std::string> out;
    for (const auto& c : r.calls) out.push_back(c.method + "@" + std::to_string(c.viewId));
    return out;
}

TEST_F(Objects, CreatedObjectsReachEveryoneAndLateJoiners) {
    ClusterSession& a = inRoom("A", "CITY");
    ClusterSession& b = inRoom("B", "CITY");
    std::int32_t spider = spawn(a, "Spider3");
    std::int32_t food = spawn(b, "CatMeal");
    settle();
    // b has created an object too, yet records one creation: its own is not reported back to it.
    ASSERT_EQ(b.events.created.size(), 1u);
    EXPECT_EQ(b.events.created[0].templateName, "Spider3");
    EXPECT_EQ(b.events.created[0].owner, 1);
    EXPECT_EQ(b.events.created[0].viewId, spider);
    EXPECT_EQ(b.events.created[0].position, (NetVec3{1, 2, 3}));
    EXPECT_EQ(b.events.created[0].group, 0);
    ASSERT_EQ(a.events.created.size(), 1u) << "a creator makes its own copy";

    ClusterSession& c = inRoom("C", "CITY");
    // C joined after both creations and gets them in the order in which they were made.
    ASSERT_EQ(c.events.created.size(), 2u);
    EXPECT_EQ(c.events.created[0].viewId, spider);
    EXPECT_EQ(c.events.created[1].viewId, food);
    EXPECT_EQ(c.events.created[1].owner, 2);
    // Integer division by the block size gives the actor that allocated the id: 1 for a's spider,
    // 2 for b's food.
    EXPECT_EQ(spider / kViewIdsPerActor, 1) << "ids come from the owner's block";
    EXPECT_EQ(food / kViewIdsPerActor, 2);
}

TEST_F(Objects, BufferedCallsReachLateJoinersInSendOrderAndGoWithTheirObject) {
    ClusterSession& a = inRoom("A", "CITY");
    std::int32_t creature = spawn(a, "Spider1");
    std::int32_t board = spawn(a, "Skate");
    const std::int32_t building = 42;  // a scene object
    // Of these six calls four must be kept. The one on the board goes when the board is destroyed,
    // and networkAddMessage is not buffered. The target Others does not keep a call from being
    // buffered.
    a.session().sendRemoteCall(call(creature, "SkateRPC", true));
    a.session().sendRemoteCall(call(building, "Shake", true));
    a.session().sendRemoteCall(call(board, "SkateRPC", true));
    a.session().sendRemoteCall(call(creature, "networkAddMessage", false));
    a.session().sendRemoteCall(call(creature, "SkateRPCZesednout", true, RpcTarget::Others));
    a.session().sendRemoteCall(call(building, "HitDestroy", true));
    a.session().sendDestroy(board);
    settle();

    ClusterSession& late = inRoom("late", "CITY");
    // The board was destroyed before this join, so neither its creation nor its call is replayed.
    ASSERT_EQ(late.events.created.size(), 1u);
    EXPECT_EQ(late.events.created[0].viewId, creature);
    std::vector<std::string> expected = {"SkateRPC@" + std::to_string(creature), "Shake@42",
                                         "SkateRPCZesednout@" + std::to_string(creature), "HitDestroy@42"};
    EXPECT_EQ(callNames(late.events), expected);
    // A replayed call still names the actor that sent it, not the service.
    for (const auto& c : late.events.calls) EXPECT_EQ(c.sender, 1);

    // Destroying the creature must drop its two buffered calls, while those on view 42 stay
    // because that object was not the one destroyed.
    a.session().sendDestroy(creature);
    settle();
    ClusterSession& later = inRoom("later", "CITY");
    std::vector<std::string> sceneOnly = {"Shake@42", "HitDestroy@42"};
    EXPECT_EQ(callNames(later.events), sceneOnly);
}

// a joined first and is the master, b owns the object and sends, and c is a bystander; the
// difference between a's and c's lists is the call meant for the master.
TEST_F(Objects, CallsGoToTheirTargetsWithTheSenderStamped) {
    ClusterSession& a = inRoom("A", "CITY");
    ClusterSession& b = inRoom("B", "CITY");
    ClusterSession& c = inRoom("C", "CITY");
    std::int32_t view = spawn(b, "Spider2");
    settle();
    b.session().sendRemoteCall(RemoteCall{view, "DoDamage", RpcTarget::All, false, {NetValue(8.0f), NetValue(PlayerRef{2})}});
    b.session().sendRemoteCall(call(view, "SyncWeaponsRPC", false, RpcTarget::Others));
    b.session().sendRemoteCall(call(view, "ToMaster", false, RpcTarget::MasterClient));
    // The master addresses itself here, so nobody may record this call: it is missing from both
    // expected lists.
    a.session().sendRemoteCall(call(view, "FromMaster", false, RpcTarget::MasterClient));
    settle();
    std::vector<std::string> toMaster = {"DoDamage@" + std::to_string(view), "SyncWeaponsRPC@" + std::to_string(view),
                                         "ToMaster@" + std::to_string(view)};
    std::vector<std::string> toOther = {"DoDamage@" + std::to_string(view), "SyncWeaponsRPC@" + std::to_string(view)};
    EXPECT_EQ(callNames(a.events), toMaster);
    EXPECT_EQ(callNames(c.events), toOther);
    EXPECT_TRUE(b.events.calls.empty()) << "the sender runs its own calls";
    ASSERT_FALSE(c.events.calls.empty());
    // The RemoteCall that b sent has no sender field filled in by the test; the 2 is b's actor
    // number.
    EXPECT_EQ(c.events.calls[0].sender, 2);
    // The arguments must arrive with their types, a float and a player reference, as get() asks
    // for exactly those.
    EXPECT_EQ(*c.events.calls[0].args[0].get<float>(), 8.0f);
    EXPECT_EQ(c.events.calls[0].args[1].get<PlayerRef>()->actor, 2);
}

TEST_F(Objects, DestructionIsForTheOwnerOrTheMaster) {
    ClusterSession& master = inRoom("M", "CITY");
    ClusterSession& owner = inRoom("O", "CITY");
    ClusterSession& other = inRoom("X", "CITY");
    std::int32_t food = spawn(owner, "CatMeal");
    std::int32_t food2 = spawn(owner, "CatMeal");
    std::int32_t own = spawn(other, "CatMeal");
    settle();

    other.session().sendDestroy(food);
    settle();
    // The refusal is reported to the session that asked, with the id it wanted destroyed.
    EXPECT_TRUE(other.events.saw("destroy refused " + std::to_string(food)));
    EXPECT_TRUE(master.events.destroyed.empty());

    // Three permitted cases: an owner destroys its own object, the master destroys someone else's,
    // and a player who is not the master destroys its own.
    owner.session().sendDestroy(food);
    master.session().sendDestroy(food2);
    other.session().sendDestroy(own);
    settle();
    std::vector<std::int32_t> gone = {food, food2, own};
    for (ClusterSession* t : {&master, &other}) {
        // The requests come from three sessions, so their order of arrival is not part of the
        // test. Sorting fits them to `gone`, which is ascending: two ids from actor 2's block,
        // then one from actor 3's.
        std::sort(t->events.destroyed.begin(), t->events.destroyed.end());
        EXPECT_EQ(t->events.destroyed, gone);
    }

    // Destroyed objects must also vanish from what the service replays to a newcomer.
    ClusterSession& late = inRoom("L", "CITY");
    EXPECT_TRUE(late.events.created.empty());
}

TEST_F(Objects, ALeavingPlayersObjectsAreDestroyed) {
    ClusterSession& a = inRoom("A", "CITY");
    ClusterSession& b = inRoom("B", "CITY");
    std::int32_t one = spawn(b, "Spider2");
    std::int32_t two = spawn(b, "CatMeal");
    std::int32_t mine = spawn(a, "CatMeal");
    settle();
    // This is a deliberate leave, not a dropped connection, so b's objects go at once and nothing
    // waits for its return.
    b.session().leaveRoom();
    settle();
    std::vector<std::int32_t> gone = {one, two};
    // Compared without sorting: the destructions arrive in the order in which b created the
    // objects, and a's own object is not among them.
    EXPECT_EQ(a.events.destroyed, gone);
    ClusterSession& late = inRoom("L", "CITY");
    ASSERT_EQ(late.events.created.size(), 1u);
    EXPECT_EQ(late.events.created[0].viewId, mine);
}

TEST_F(Objects, StreamsComeOnlyFromTheOwnerAndReachTheOthers) {
    ClusterSession& a = inRoom("A", "CITY");
    ClusterSession& b = inRoom("B", "CITY");
    ClusterSession& c = inRoom("C", "CITY");
    std::int32_t view = spawn(a, "Spider1");
    settle();
    std::vector<NetValue> pose = {NetValue(NetVec3{1, 2, 3}), NetValue(NetQuat{0, 0, 0, 1}), NetValue("A"),
                                  NetValue(NetVec3{4, 5, 6}), NetValue(NetQuat{0, 1, 0, 0}), NetValue("TEAM A")};
    a.session().sendStreams(StreamBatch{{{view, pose}}});
    b.session().sendStreams(StreamBatch{{{view, {NetValue(NetVec3{9, 9, 9})}}}});  // not its object
    // Read after the sends but before settle(), as the service deals with the batches only while
    // the cluster is stepped. The later difference of 1 is then b's batch alone.
    std::uint64_t refusedBefore = cluster.network().server().stats().refused;
    settle();
    for (ClusterSession* t : {&b, &c}) {
        // Exactly one update each: a's pose arrived, and b's batch did not get through to c.
        ASSERT_EQ(t->events.streams.size(), 1u);
        EXPECT_EQ(t->events.streams[0].viewId, view);
        EXPECT_EQ(t->events.streams[0].values, pose);
    }
    EXPECT_TRUE(a.events.streams.empty());
    EXPECT_EQ(cluster.network().server().stats().refused, refusedBefore + 1);
}

TEST_F(Objects, TheMasterWritesTheStreamsOfSceneObjects) {
    ClusterSession& a = inRoom("A", "CITY");
    ClusterSession& b = inRoom("B", "CITY");
    a.session().sendStreams(StreamBatch{{{42, {NetValue(1)}}}});
    b.session().sendStreams(StreamBatch{{{42, {NetValue(2)}}}});
    settle();
    // View 42 was not spawned by anyone, so the right to write it falls to the master. b gets the
    // value 1 from a, and b's own 2 reaches nobody.
    ASSERT_EQ(b.events.streams.size(), 1u);
    EXPECT_EQ(b.events.streams[0].values[0], NetValue(1));
    EXPECT_TRUE(a.events.streams.empty());
}

TEST_F(Objects, ObjectsBeyondTheRoomsLimitAreTakenBackFromTheirCreator) {
    ClusterOptions options;  // a cluster of its own, with the limit
    // The limit has to be in the options before the cluster is built, so the fixture's own cluster
    // cannot serve here.
    options.server.maxObjectsPerRoom = 2;
    GameCluster limited(options);
    ClusterSession& a = limited.addSession("A");
    ASSERT_TRUE(limited.enterRoom(a, "CITY", lobbyRoom()));
    spawn(a, "CatMeal");
    spawn(a, "CatMeal");
    // spawn() still returns an id, because the creator does not wait for the service. With a limit
    // of 2 the third object is the one turned down, and the creator learns of it as a destruction.
    std::int32_t third = spawn(a, "CatMeal");
    limited.settle();
    ASSERT_EQ(a.events.destroyed.size(), 1u);
    EXPECT_EQ(a.events.destroyed[0], third);
    EXPECT_EQ(limited.server().stats().overLimit, 1u);
}

}  // namespace
}  // namespace st::test
