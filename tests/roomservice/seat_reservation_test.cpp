// Seats one process of the service holds for players another process sends
// it: a reservation is a capability, good once, for its room and its player,
// for a short while; anything else is refused and held against the client.
#include <gtest/gtest.h>

#include <set>

#include "server_harness.h"

namespace st::test {
namespace {

// The shared directory as the core sees it: what it was asked, and what
// the test makes it answer.
class ScriptedDirectory : public RoomDirectory {
public:
    // The same id SetUp writes into the claimed DirectoryRoom, while the seat requests made by
    // ask() come from "there".
    const std::string& processId() const override { return id_; }
    // Only notes the claim. The room isn't created until the test queues a Claimed event carrying
    // the same tag.
    void claim(std::uint64_t tag, const std::string& version, const RoomListEntry& listing) override {
        claims.push_back({tag, version, listing});
    }
    void update(const std::string&, const RoomListEntry& listing) override { updates.push_back(listing); }
    void remove(const std::string&, const std::string& name) override { removed.push_back(name); }
    void setPlayersOnline(const std::string&, int) override {}
    void watch(const std::string&) override {}
    void unwatch(const std::string&) override {}
    // The tag is kept because a test must put it in its SeatGranted event for the core to match
    // the answer to the waiting client.
    void requestSeat(std::uint64_t tag, const std::string&, const std::string& room, const std::string& player) override {
        asked.push_back({tag, room, player});
    }
    void answerSeat(const SeatRequest& request, FailureCode code, const std::string& token) override {
        answers.push_back({request.requestId, code, token});
    }
    // Appends to whatever the caller already has, then empties the queue, so each scripted event
    // is delivered once.
    void take(std::vector<DirectoryEvent>& out) override {
        for (auto& e : pending) out.push_back(std::move(e));
        pending.clear();
    }

    struct Claim {
        std::uint64_t tag;
        std::string version;
        RoomListEntry listing;
    };
    struct Ask {
        std::uint64_t tag;
        std::string room, player;
    };
    struct Answer {
        std::uint64_t requestId;
        FailureCode code;
        std::string token;
    };
    std::vector<Claim> claims;
    std::vector<RoomListEntry> updates;
    std::vector<std::string> removed;
    std::vector<Ask> asked;
    std::vector<Answer> answers;
    std::vector<DirectoryEvent> pending;

private:
    std::string id_ = "here";
};

class SeatReservation : public ::testing::Test {
protected:
    // The harness gets a pointer to the directory, which is why that member is declared first: it
    // is built before the harness and destroyed after it.
    SeatReservation() : h(settings(), &directory) {}
    // Static, so the constructor can call it before any member exists and the tests can take their
    // waiting times from the same values.
    static ServerSettings settings() {
        ServerSettings s;
        s.seatReservationMs = 5000;
        s.directoryAnswerMs = 3000;
        return s;
    }
    // Client 1 holds "CITY" (two seats), created through the directory.
    void SetUp() override {
        // Creating a room takes two steps here. The message only produces a claim in the
        // directory; the Claimed event, queued below and picked up by advance(1), lets the host
        // in. If either step fails, the test body doesn't run.
        h.connect(1, "Host");
        h.sendMessages(1, {CreateRoom{"CITY", RoomOptions{2, 0, {}, {}}}});
        ASSERT_EQ(directory.claims.size(), 1u);
        DirectoryEvent claimed(DirectoryEvent::Type::Claimed);
        claimed.tag = directory.claims[0].tag;
        claimed.gameVersion = "0.9";
        claimed.room = DirectoryRoom{"here", 41, directory.claims[0].listing};
        directory.pending.push_back(claimed);
        h.advance(1);
        ASSERT_EQ(h.receivedOf<JoinedRoom>(1).size(), 1u);
    }
    // Another process asks for a seat in `room` for `player`; the token, if granted.
    std::string ask(const std::string& room, const std::string& player, FailureCode expected = FailureCode::None) {
        // Each request gets a fresh id, so the check on requestId below shows that the last answer
        // belongs to this request and isn't left from an earlier one.
        DirectoryEvent e(DirectoryEvent::Type::SeatRequested);
        e.request = SeatRequest{"there", ++requests_, "0.9", room, player};
        directory.pending.push_back(e);
        h.advance(1);
        EXPECT_FALSE(directory.answers.empty());
        // EXPECT doesn't stop the function, and back() on an empty vector is undefined, so it
        // returns here.
        if (directory.answers.empty()) return {};
        EXPECT_EQ(directory.answers.back().requestId, requests_);
        EXPECT_EQ(directory.answers.back().code, expected);
        return directory.answers.back().token;
    }
    // None when the claim took the client into the room, else why not.
    FailureCode claim(ClientId id, const std::string& name, const std::string& room, const std::string& token) {
        // Connects a new client for every claim, so callers must pass an id not in use.
        h.connect(id, name);
        // Takes what the connection itself brought out of the inbox, leaving only the replies to
        // the claim for the loop below.
        h.received(id);
        h.sendMessages(id, {ClaimSeat{room, token}});
        for (const auto& m : h.received(id)) {
            if (std::holds_alternative<JoinedRoom>(m)) return FailureCode::None;
            if (auto* f = std::get_if<OperationFailed>(&m); f && f->op == Operation::ClaimSeat) return f->code;
        }
        // Stands for "no answer at all": neither a join nor a failed ClaimSeat came. No test here
        // expects it, so silence shows up as a mismatch.
        return FailureCode::WrongState;
    }

    ScriptedDirectory directory;
    ServerHarness h;
    std::uint64_t requests_ = 0;
};

TEST_F(SeatReservation, AGrantedSeatTakesItsPlayerIntoTheRoom) {
    std::string token = ask("CITY", "Zed");
    // 32 characters, all lowercase hex digits.
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(claim(2, "Zed", "CITY", token), FailureCode::None);
    EXPECT_EQ(h.server.findRoom("0.9", "CITY")->playerCount(), 2);
}

TEST_F(SeatReservation, TokensDoNotRepeat) {
    std::set<std::string> tokens;
    for (int i = 0; i < 50; ++i) {
        tokens.insert(ask("CITY", "Zed"));
        // The room has two seats and the host sits in one. Without waiting out the 5000 ms, the
        // next ask() would get RoomFull instead of a token.
        h.advance(settings().seatReservationMs);  // the seat comes free again
    }
    // A set drops duplicates, so 50 entries after 50 requests means no two tokens were equal.
    EXPECT_EQ(tokens.size(), 50u);
}

TEST_F(SeatReservation, AnythingButTheReservationAsMadeIsRefusedAndCounted) {
    struct Case {
        const char* what;
        std::string room, player;
        bool forge;
        double waitMs;
    };
    // Each case departs from a good reservation in one respect only. The last waits 5001 ms
    // against a lifetime of 5000.
    const Case cases[] = {
        {"a forged token", "CITY", "Zed", true, 0},
        {"another room", "TOWN", "Zed", false, 0},
        {"another player", "CITY", "Mallory", false, 0},
        {"an expired seat", "CITY", "Zed", false, 5001},
    };
    ClientId next = 10;
    for (const Case& c : cases) {
        // A real reservation is made even for the forged token, so a seat is being held for Zed
        // while the wrong claim comes in.
        std::string token = ask("CITY", "Zed");
        if (c.forge) token = "0123456789abcdef0123456789abcdef";
        h.advance(c.waitMs);
        // Read just before the claim, so the increase checked below comes from the claim alone.
        std::uint64_t refusedBefore = h.server.stats().refused;
        ClientId id = next++;
        // The same code whatever was wrong: even TOWN, which doesn't exist, gives SeatRefused and
        // not RoomNotFound, so the reply doesn't tell the client which part failed.
        EXPECT_EQ(claim(id, c.player, c.room, token), FailureCode::SeatRefused) << c.what;
        EXPECT_GT(h.server.stats().refused, refusedBefore) << c.what;
        EXPECT_EQ(h.server.findRoom("0.9", "CITY")->playerCount(), 1) << c.what;
        // Lets the seat this case reserved run out; otherwise the next ask() would find the room
        // full.
        h.advance(settings().seatReservationMs);
    }
}

TEST_F(SeatReservation, AReservationIsGoodOnce) {
    std::string token = ask("CITY", "Zed");
    ASSERT_EQ(claim(2, "Zed", "CITY", token), FailureCode::None);
    // Zed's leaving frees the second seat, so the refusal that follows is due to the spent token
    // and not to a full room.
    h.sendMessages(2, {LeaveRoom{}});
    EXPECT_EQ(claim(3, "Zed", "CITY", token), FailureCode::SeatRefused);
}

TEST_F(SeatReservation, AHeldSeatCountsUntilItExpires) {
    std::string token = ask("CITY", "Zed");  // the second and last seat
    // One player plus one held seat makes 2 of 2, so the other process is refused, and so is the
    // local client below.
    ask("CITY", "Yan", FailureCode::RoomFull);
    h.connect(3, "Local");
    h.sendMessages(3, {JoinRoom{"CITY"}});
    auto failed = h.receivedOf<OperationFailed>(3);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].code, FailureCode::RoomFull);
    // Nobody claimed the seat, so after its 5000 ms it is free and the very client refused above
    // gets in.
    h.advance(settings().seatReservationMs);
    h.sendMessages(3, {JoinRoom{"CITY"}});
    EXPECT_EQ(h.receivedOf<JoinedRoom>(3).size(), 1u);
    ask("NOWHERE", "Zed", FailureCode::RoomNotFound);
}

TEST_F(SeatReservation, AJoinTheOtherProcessesAnswerSendsTheClientThere) {
    h.connect(4, "Traveller");
    h.received(4);
    h.sendMessages(4, {JoinRoom{"FAR AWAY"}});
    // This process has no room of that name, so instead of failing the join it asks the directory,
    // once, and keeps the client waiting.
    ASSERT_EQ(directory.asked.size(), 1u);
    EXPECT_EQ(directory.asked[0].room, "FAR AWAY");
    EXPECT_EQ(directory.asked[0].player, "Traveller");
    // Meanwhile a second request is refused.
    h.sendMessages(4, {JoinRandomRoom{}});
    ASSERT_EQ(h.receivedOf<OperationFailed>(4).size(), 1u);
    DirectoryEvent granted(DirectoryEvent::Type::SeatGranted);
    // The tag ties the grant to client 4's request.
    granted.tag = directory.asked[0].tag;
    granted.room.listing.name = "FAR AWAY";
    granted.address = "10.0.0.7:7431";
    granted.token = "00112233445566778899aabbccddeeff";
    directory.pending.push_back(granted);
    h.advance(1);
    // The client isn't put in a room here: it is told where to go, with the token exactly as the
    // other process issued it.
    auto sent = h.receivedOf<SeatReserved>(4);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "FAR AWAY");
    EXPECT_EQ(sent[0].address, "10.0.0.7:7431");
    EXPECT_EQ(sent[0].token, granted.token);
}

TEST_F(SeatReservation, ADirectoryThatDoesNotAnswerFailsTheOperationInTime) {
    h.connect(5, "Patient");
    h.received(5);
    h.sendMessages(5, {JoinRoom{"FAR AWAY"}});
    // Brackets the 3000 ms limit: nothing has failed at 2990, and the failure must be there at
    // 3010.
    h.advance(settings().directoryAnswerMs - 10);
    EXPECT_TRUE(h.receivedOf<OperationFailed>(5).empty());
    h.advance(20);
    auto failed = h.receivedOf<OperationFailed>(5);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].code, FailureCode::DirectoryUnavailable);
    // The late answer finds nobody waiting, and the client may try again.
    DirectoryEvent late(DirectoryEvent::Type::SeatGranted);
    // The tag of the request already given up, as a slow process would send it. It must not lead
    // the client anywhere.
    late.tag = directory.asked[0].tag;
    directory.pending.push_back(late);
    h.advance(1);
    EXPECT_TRUE(h.receivedOf<SeatReserved>(5).empty());
    // CITY is on this process and has a seat free, so the join needs no directory. It works only
    // if the timed-out request no longer blocks the client.
    h.sendMessages(5, {JoinRoom{"CITY"}});
    EXPECT_EQ(h.receivedOf<JoinedRoom>(5).size(), 1u);
}

}  // namespace
}  // namespace st::test
