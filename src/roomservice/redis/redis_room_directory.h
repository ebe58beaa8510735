#pragma once
// The shared room directory on Redis, for a room service spread over
// processes and machines. Each process registers under a random id with a
// lease that it renews; a process whose lease ran out (it died) has its
// rooms taken out of every lobby by whichever process notices first. The
// directory's own thread does all the talking to Redis, so the service core
// never waits on it: the core's calls queue, and the thread wakes the core
// through `onEvents` when there is something to take.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "roomservice/redis/directory_records.h"
#include "roomservice/redis/redis_connection.h"
#include "roomservice/server/room_directory.h"
#include "roomservice/server/wakeup.h"

namespace st {

struct DirectorySettings {
    std::string redisHost = "127.0.0.1";
    std::uint16_t redisPort = 6379;
    // Where clients sent here from other processes connect: "host:port".
    std::string publicAddress;
    // A process that has not renewed its lease for this long is gone.
    double leaseMs = 5000;
    // One Redis command may take this long before the connection counts as lost.
    double redisTimeoutMs = 2000;
    std::string keyPrefix = "spidertown:";
};

class RedisRoomDirectory : public RoomDirectory {
public:
    using LogLine = std::function<void(const std::string&)>;

    explicit RedisRoomDirectory(DirectorySettings settings, LogLine log = {});
    ~RedisRoomDirectory() override;
    RedisRoomDirectory(const RedisRoomDirectory&) = delete;
    RedisRoomDirectory& operator=(const RedisRoomDirectory&) = delete;

    // Before start().
    void setPublicAddress(std::string address) { settings_.publicAddress = std::move(address); }
    const std::string& publicAddress() const { return settings_.publicAddress; }
    // Connects, registers this process and starts the thread; false with a
    // reason when Redis cannot be reached.
    bool start(std::function<void()> onEvents, std::string& error);
    // Takes this process's rooms out of the directory and ends the thread.
    void stop();

    const std::string& processId() const override { return id_; }
    void claim(std::uint64_t tag, const std::string& gameVersion, const RoomListEntry& listing) override;
    void update(const std::string& gameVersion, const RoomListEntry& listing) override;
    void remove(const std::string& gameVersion, const std::string& name) override;
    void setPlayersOnline(const std::string& gameVersion, int count) override;
    void watch(const std::string& gameVersion) override;
    void unwatch(const std::string& gameVersion) override;
    void requestSeat(std::uint64_t tag, const std::string& gameVersion, const std::string& room,
                     const std::string& player) override;
    void answerSeat(const SeatRequest& request, FailureCode code, const std::string& token) override;
    void take(std::vector<DirectoryEvent>& out) override;

private:
    struct Request {
        enum class Type { Claim, Update, Remove, Online, Watch, Unwatch, AskSeat, AnswerSeat };
        explicit Request(Type t) : type(t) {}
        Type type;
        std::uint64_t tag = 0;
        std::string gameVersion;
        RoomListEntry listing;
        int count = 0;
        SeatRequest seat;
        FailureCode code = FailureCode::None;
        std::string token;
    };
    void post(Request request);
    void run();
    bool connect();
    // (Again) in the directory: the lease, the channels, the rooms held here.
    bool registerProcess();
    void serve(const Request& r);
    void doClaim(const Request& r);
    void doUpdate(const std::string& version, const RoomListEntry& listing);
    void doRemove(const std::string& version, const std::string& name);
    void doAskSeat(const Request& r);
    void readChannels();
    void snapshot(const std::string& version);
    // Renews the lease, sums the players of the other processes, reaps the dead.
    void beat();
    void writeOnline();
    void emit(DirectoryEvent e);
    bool failed(RedisConnection& c);
    void say(const std::string& line) {
        if (log_) log_(line);
    }

    DirectorySettings settings_;
    directory::Keys keys_;
    std::string id_;
    LogLine log_;
    std::function<void()> onEvents_;

    // --- the core's side ---
    std::mutex mutex_;
    std::vector<Request> requests_;
    std::vector<DirectoryEvent> events_;

    // --- the thread's side ---
    std::thread thread_;
    std::atomic<bool> stop_{false};
    Wakeup wake_;
    RedisConnection commands_, channels_;
    bool connected_ = false;
    double nextBeatMs_ = 0, nextConnectMs_ = 0;
    std::set<std::string> watched_;
    // What this process holds, by version and name, to list again after a lost lease.
    std::map<std::string, std::map<std::string, DirectoryRoom>> held_;
    std::map<std::string, int> online_;
    bool onlineChanged_ = false;
    std::map<std::string, int> elsewhere_;  // last told to the core
    std::vector<DirectoryEvent> out_;
};

}  // namespace st
