/*
 * Starts child programs, waits until they can be reached and stops them when the owning object is
 * destroyed. RedisProcess asks its server with PING, while RoomdProcess reads the port from the
 * child's log. A start that runs out of time shows as ready() false or port() 0, which a test has
 * to check before using the address.
 */
#pragma once
// Real processes for the tests of a service spread over processes: a
// redis-server of the test's own on a free port and in a temporary folder,
// and spidertown-roomd processes sharing it, each on a free UDP port.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "loopback_port.h"
#include "roomservice/redis/redis_connection.h"

namespace st::test {

// Returns the first executable match in PATH order, or an empty string. For "/a:/b" the ends are 2
// and 5, and the next start of 6 is past the length, which ends the loop.
inline std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string candidate = all.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// The first argument must be the program's path, since execv does not search PATH.
inline pid_t spawn(const std::vector<std::string>& args, const std::string& logFile) {
    pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::freopen(logFile.c_str(), "w", stdout);
        // Appends, because opening with "w" again would cut off what stdout has already written to
        // the same file.
        FILE* err = std::freopen(logFile.c_str(), "a", stderr);
        (void)out;
        (void)err;
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit leaves out the exit handlers and buffered output the
        // child inherited from the test process.
        _exit(127);
    }
    return pid;
}

inline void reap(pid_t& pid, int signal) {
    // Also protects the caller: kill with 0 or -1 would signal a whole group of processes.
    if (pid <= 0) return;
    kill(pid, signal);
    // Waits until the child has really ended, so no zombie is left and its files are no longer in
    // use.
    waitpid(pid, nullptr, 0);
    // Makes a second call harmless, as when the destructor follows killHard.
    pid = -1;
}

class RedisProcess {
public:
    RedisProcess() {
        std::string binary = findProgram("redis-server");
        if (binary.empty()) return;
        // The process id keeps test programs running side by side out of each other's folders.
        folder_ = std::filesystem::path(testing::TempDir()) / ("redis_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        // A port taken between the look and the start is tried again.
        for (int attempt = 0; attempt < 5 && !ready_; ++attempt) {
            port_ = freeLoopbackPort(SOCK_STREAM);
            pid_ = spawn({binary, "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "", "--appendonly",
                          "no", "--dir", folder_.string()},
                         (folder_ / "redis.log").string());
            // Up to 300 looks with 10 ms between them, so about 3 s for each attempt, plus the
            // time the connections take.
            for (int i = 0; i < 300 && !ready_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                RedisConnection c;
                std::string error;
                ready_ = c.open("127.0.0.1", port_, 500, error) && c.command({"PING"}).text == "PONG";
                // Without blocking, notices a server that has already exited. This call has
                // collected the child, so the pid is cleared at once: the system may give the
                // number to another process.
                if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
            }
            if (!ready_) reap(pid_, SIGKILL);
        }
    }
    ~RedisProcess() {
        // The server has to be gone before its folder is removed.
        reap(pid_, SIGTERM);
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    static bool installed() { return !findProgram("redis-server").empty(); }
    bool ready() const { return ready_; }
    std::uint16_t port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    bool ready_ = false;
};

// One spidertown-roomd sharing its rooms through the given Redis.
class RoomdProcess {
public:
    RoomdProcess(const std::string& redis, double leaseMs, const std::string& tag) {
        log_ = testing::TempDir() + "/roomd_" + tag + "_" + std::to_string(getpid()) + ".log";
        // Port 0 lets the system choose, so the real port is known only from the log.
        pid_ = spawn({ROOMD_BINARY, "--port", "0", "--redis", redis, "--lease-ms", std::to_string(leaseMs),
                      "--stats-interval", "3600", "--max-per-address", "0", "--io-threads", "1"},
                     log_);
        // Ready once it says where it listens.
        for (int i = 0; i < 1000 && port_ == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream in(log_);
            std::string line;
            // The text searched for is 23 characters long, so at + 23 is the first digit of the
            // port; stoi stops at the first character that is not a digit.
            while (std::getline(in, line))
                if (auto at = line.find("listening on 127.0.0.1:"); at != std::string::npos)
                    port_ = static_cast<std::uint16_t>(std::stoi(line.substr(at + 23)));
        }
    }
    ~RoomdProcess() { reap(pid_, SIGTERM); }
    // SIGKILL cannot be caught, so the process gets no chance to say goodbye or tidy up.
    void killHard() { reap(pid_, SIGKILL); }
    std::uint16_t port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string log() const {
        std::ifstream in(log_);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string log_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace st::test
