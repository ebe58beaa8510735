/*
 * Moves the cluster's clock and members forward together and brings members into rooms. Waiting is
 * built on step: runSeconds, stepUntil and settle are loops around it with different ends. connect
 * and enterRoom start a request on the member's session, settle until the answer has had time to
 * arrive, then read the result from the session's state.
 */
#include "game_cluster.h"

namespace st::test {

// events is declared before session_, so the recorder exists when the session receives it and
// outlives it.
ClusterSession::ClusterSession(std::string name, MemoryNetwork& net, RoomClientSettings settings)
    : ClusterMember(std::move(name)), session_(std::move(settings), [&net] { return net.makeTransport(); }, net.clock(), events) {
    // Reads the stored name, as the parameter has been moved from.
    session_.setPlayerName(this->name());
}

// Follows the order of declaration: net_ reads options before they are moved, and frameSeconds_
// reads the stored copy afterwards.
GameCluster::GameCluster(ClusterOptions options)
    : net_(options.server, options.networkSeed), options_(std::move(options)), frameSeconds_(options_.frameSeconds) {}

GameCluster::~GameCluster() {
    // Engines first (their components may still talk to their room clients), in reverse order.
    while (!members_.empty()) members_.pop_back();
}

// ---------------------------------------------------------------- members

ClusterSession& GameCluster::addSession(const std::string& player, RoomClientSettings settings) {
    // The constructor is private and open to GameCluster as a friend, so make_unique could not
    // call it.
    std::unique_ptr<ClusterSession> s(new ClusterSession(player, net_, std::move(settings)));
    ClusterSession& ref = *s;
    members_.push_back(std::move(s));
    sessions_.push_back(&ref);
    return ref;
}

// ---------------------------------------------------------------- rooms

bool GameCluster::connect(ClusterMember& member, const std::string& gameVersion) {
    RoomSession& s = member.session();
    if (!s.connected() && !s.connecting()) s.connect(gameVersion);
    settle();
    EXPECT_TRUE(s.connected()) << member.name() << " did not connect";
    return s.connected();
}

bool GameCluster::roomExists(const std::string& room) const {
    // Looks only under the cluster's own game version; a room made by a member connected with
    // another version is not found.
    return net_.server().findRoom(options_.gameVersion, room) != nullptr;
}

bool GameCluster::enterRoom(ClusterMember& member, const std::string& room, const RoomOptions& options) {
    RoomSession& s = member.session();
    if (!s.connected() && !connect(member)) return false;
    // Already there: returns without running a frame.
    if (s.inRoom() && s.currentRoom()->name == room) return true;
    if (roomExists(room))
        s.joinRoom(room);
    else
        s.createRoom(room, options);
    settle();
    EXPECT_TRUE(s.inRoom()) << member.name() << " is not in room '" << room << "'";
    return s.inRoom();
}

void GameCluster::loadScene(const std::string& scene) {
    for (ClusterGame* g : games_) {
        EXPECT_TRUE(g->engine().hasScene(scene)) << g->name() << ": no scene '" << scene << "'";
        g->engine().loadScene(scene);
    }
    // Runs after every game has its request, so they all change scene in the same frame.
    step();
}

// ---------------------------------------------------------------- time

void GameCluster::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        net_.advance(frameSeconds_ * 1000.0);
        // By index: a member's frame may not add members, but stay safe if a test's hook does.
        for (std::size_t m = 0; m < members_.size(); ++m) members_[m]->frame();
    }
}

void GameCluster::runSeconds(double seconds) {
    // The tiny allowance absorbs rounding: one second at 1/60 s is 60 frames, and a sum just short
    // of 1000 ms must not cause another.
    const double end = net_.nowMs() + seconds * 1000.0 - 1e-6;
    while (net_.nowMs() < end) step();
}

bool GameCluster::stepUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = net_.nowMs() + maxSeconds * 1000.0 - 1e-6;
    // Tested before the time limit, so a condition met by the last frame still counts.
    while (!done()) {
        if (net_.nowMs() >= end) return false;
        step();
    }
    return true;
}

bool GameCluster::settle(double maxSeconds) {
    const double end = net_.nowMs() + maxSeconds * 1000.0 - 1e-6;
    double quiet = 0;
    while (quiet < quietSeconds - 1e-9) {
        if (net_.nowMs() >= end) {
            ADD_FAILURE() << "the network was still busy after " << maxSeconds << " s ("
                          << net_.reliableInFlight() << " reliable messages under way)";
            return false;
        }
        step();
        // One busy frame starts the count again. At 1/60 s a frame, 0.25 s takes 15 quiet frames
        // in a row, even on an idle network.
        quiet = net_.reliableInFlight() == 0 ? quiet + frameSeconds_ : 0;
    }
    return true;
}

}  // namespace st::test
