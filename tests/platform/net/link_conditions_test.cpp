// What the in-memory network's link conditions do to the traffic between
// two room sessions: streams suffer them, operations and calls never do.
#include <algorithm>
#include <set>

#include "session_test.h"

namespace st::test {
namespace {

constexpr std::int32_t kSceneView = 42;  // a scene object: the master writes its stream
constexpr int kMessages = 240;           // one stream update and one call a frame, 4 s

struct Arrival {
    int sequence;  // also the frame it was sent in
    int arrivedFrame;
};

// What B saw of A's numbered streams and calls.
struct Traffic {
    std::vector<int> streams;  // in arrival order
    std::vector<Arrival> calls;
    MemoryNetworkStats stats;

    // Counts different numbers, so a duplicate cannot hide a loss: 0, 1, 1, 3 out of four sent has
    // three different ones and is a loss.
    bool streamLost() const {
        std::set<int> seen(streams.begin(), streams.end());
        return static_cast<int>(seen.size()) < kMessages;
    }
    bool streamDuplicated() const {
        std::set<int> seen(streams.begin(), streams.end());
        return seen.size() < streams.size();
    }
    // Equal neighbours do not count, so a copy arriving right behind its original is no
    // reordering. A copy that comes after a later number is.
    bool streamReordered() const {
        for (std::size_t i = 1; i < streams.size(); ++i)
            if (streams[i] < streams[i - 1]) return true;
        return false;
    }
    bool onlySentStreams() const {
        return std::all_of(streams.begin(), streams.end(), [](int s) { return s >= 0 && s < kMessages; });
    }
    // Gives 0 when no call arrived, so callers check the number of calls first.
    int slowestCallFrames() const {
        int slowest = 0;
        for (const auto& a : calls) slowest = std::max(slowest, a.arrivedFrame - a.sequence);
        return slowest;
    }
};

// Sends one numbered stream update and one numbered call a frame from A to B, and returns what B
// received and when. Every run builds its own cluster, so runs share no state.
Traffic exchange(const LinkConditions& conditions, std::uint64_t seed = 1) {
    ClusterOptions options;
    // The seed settles the network's random choices, which makes a run repeatable.
    options.networkSeed = seed;
    GameCluster cluster(options);
    cluster.network().setLatency(20, 20);
    ClusterSession& a = cluster.addSession("A");
    ClusterSession& b = cluster.addSession("B");
    cluster.enterRoom(a, "CITY", lobbyRoom());
    cluster.enterRoom(b, "CITY", lobbyRoom());
    // Set after both have entered the room, so that joining is not disturbed and just the numbered
    // traffic is affected.
    cluster.network().setConditions(conditions);

    Traffic t;
    auto collect = [&](int frame) {
        for (const auto& u : b.events.streams) t.streams.push_back(*u.values.at(0).get<std::int32_t>());
        // Emptied after each frame, so an arrival is taken once and gets the frame it came in.
        b.events.streams.clear();
        for (const auto& c : b.events.calls) {
            int sequence = *c.args.at(0).get<std::int32_t>();
            t.calls.push_back({sequence, frame});
        }
        b.events.calls.clear();
    };
    int frame = 0;
    for (; frame < kMessages; ++frame) {
        a.session().sendStreams(StreamBatch{{{kSceneView, {NetValue(frame)}}}});
        a.session().sendRemoteCall(RemoteCall{kSceneView, "Numbered", RpcTarget::Others, false, {NetValue(frame)}});
        // The step follows the sending in the same frame, so a call that arrives at once counts as
        // 0 frames late.
        cluster.step();
        collect(frame);
    }
    // Sends nothing more but runs for another 2 s, so that delayed and resent messages are in
    // before the result is judged.
    for (; frame < kMessages + 120; ++frame) {
        cluster.step();
        collect(frame);
    }
    t.stats = cluster.network().stats();
    return t;
}

// The rates are shares from 0 to 1. The resend time keeps its default, and a test that depends on
// it sets it afterwards.
LinkConditions conditions(double loss, double duplicates, double jitterMs) {
    LinkConditions c;
    c.lossRate = loss;
    c.duplicateRate = duplicates;
    c.jitterMs = jitterMs;
    return c;
}

TEST(LinkConditions, StreamsSufferThemWhileCallsArriveOnceAndInOrder) {
    struct Case {
        const char* what;
        LinkConditions conditions;
        bool lost, duplicated, reordered;
    };
    // The numbers are large enough to show in 240 messages: a loss of 0.3 takes about 72 of them.
    // A jitter of 50 ms is three frames, so an update can overtake the ones sent just before it.
    // The seed is fixed, so the outcome does not change from run to run.
    std::vector<Case> cases = {
        {"none (the default)", LinkConditions{}, false, false, false},
        {"loss", conditions(0.3, 0, 0), true, false, false},
        {"duplication", conditions(0, 0.3, 0), false, true, false},
        {"jitter", conditions(0, 0, 50), false, false, true},
        {"all at once", conditions(0.2, 0.2, 50), true, true, true},
    };
    for (const auto& c : cases) {
        Traffic t = exchange(c.conditions);
        // Compared for equality, so a condition must show its own effect and also cause no other:
        // loss alone may not reorder, and jitter alone may not lose.
        EXPECT_EQ(t.streamLost(), c.lost) << c.what;
        EXPECT_EQ(t.streamDuplicated(), c.duplicated) << c.what;
        EXPECT_EQ(t.streamReordered(), c.reordered) << c.what;
        EXPECT_TRUE(t.onlySentStreams()) << c.what;
        // The network's own counters have to agree with what B saw.
        EXPECT_EQ(t.stats.unreliableLost > 0, c.lost) << c.what;
        EXPECT_EQ(t.stats.unreliableDuplicated > 0, c.duplicated) << c.what;

        // Every call, once, in the order sent, whatever happened to the streams.
        ASSERT_EQ(t.calls.size(), static_cast<std::size_t>(kMessages)) << c.what;
        for (int i = 0; i < kMessages; ++i) EXPECT_EQ(t.calls[i].sequence, i) << c.what;
        // Resends belong to loss alone; duplication and jitter must not trigger them.
        EXPECT_EQ(t.stats.reliableResent > 0, c.lost) << c.what;
    }
}

TEST(LinkConditions, ALostReliableMessageComesAResendLaterAndHoldsBackWhatFollows) {
    LinkConditions lossy = conditions(0.3, 0, 0);
    lossy.resendMs = 250;
    Traffic t = exchange(lossy);
    ASSERT_EQ(t.calls.size(), static_cast<std::size_t>(kMessages));
    // A resend of 250 ms is 15 frames at 60 a second.
    Traffic clean = exchange(LinkConditions{});
    // If the slowest call of the undisturbed run took 1 frame, the slowest here must take at least
    // 16.
    EXPECT_GE(t.slowestCallFrames(), clean.slowestCallFrames() + 15);
    // Head-of-line: a call never arrives before one sent earlier.
    for (std::size_t i = 1; i < t.calls.size(); ++i) EXPECT_GE(t.calls[i].arrivedFrame, t.calls[i - 1].arrivedFrame);
}

TEST(LinkConditions, TheSameSeedGivesTheSameTrafficAndAnotherSeedOther) {
    LinkConditions all = conditions(0.2, 0.2, 50);
    Traffic first = exchange(all, 7), again = exchange(all, 7), other = exchange(all, 8);
    // Compares the numbers in their order of arrival, so losses, copies and overtaking all have to
    // repeat.
    EXPECT_EQ(first.streams, again.streams);
    EXPECT_NE(first.streams, other.streams);
}

TEST(LinkConditions, OneLinkCanBeWorseThanTheRest) {
    GameCluster cluster;
    ClusterSession& a = cluster.addSession("A");
    ClusterSession& b = cluster.addSession("B");
    ClusterSession& c = cluster.addSession("C");
    for (ClusterSession* s : {&a, &b, &c}) cluster.enterRoom(*s, "CITY", lobbyRoom());
    // Set for C's address alone, so B's link in the same room keeps the defaults.
    cluster.network().setConditions(c.address(), conditions(1, 0, 0));  // nothing unreliable gets through
    for (int i = 0; i < 30; ++i) {
        a.session().sendStreams(StreamBatch{{{kSceneView, {NetValue(i)}}}});
        cluster.step();
    }
    a.session().setRoomProperties({{"Round", NetValue(2)}});
    // C's loss rate is 1, yet the property change must reach it. Loss may therefore delay a
    // reliable message but not stop it.
    cluster.settle();
    // Exactly 30 means B's link neither lost nor doubled an update. The list was not emptied on
    // the way, so it holds all of them.
    EXPECT_EQ(b.events.streams.size(), 30u);
    EXPECT_TRUE(c.events.streams.empty());
    EXPECT_EQ(propertyInt(c.session().currentRoom()->properties, "Round"), 2) << "reliable traffic still arrives";
}

}  // namespace
}  // namespace st::test
