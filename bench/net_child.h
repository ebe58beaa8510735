#pragma once
// A program the network benchmarks start and measure: spidertown-roomd, the
// bare relay or redis-server, in its own process, ready once its port is
// bound; its CPU time and memory read from /proc.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "process_cpu.h"

namespace netbench {

// A loopback port the kernel gives as free, let go for the child to bind.
inline std::uint16_t freePort(int type) {
    int s = socket(AF_INET, type, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    close(s);
    return ntohs(a.sin_port);
}

class Child {
public:
    enum class Port { Udp, Tcp };

    Child(const std::string& path, const std::vector<std::string>& args, std::uint16_t port, Port kind = Port::Udp) {
        pid_ = fork();
        if (pid_ == 0) {
            freopen("/dev/null", "w", stdout);
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        // Ready once its port is bound.
        char hex[8];
        std::snprintf(hex, sizeof hex, ":%04X", port);
        const char* table = kind == Port::Udp ? "/proc/net/udp" : "/proc/net/tcp";
        for (int i = 0; i < 300 && !bound(table, hex); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Child() { stop(SIGTERM); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void stop(int signal) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // User and system CPU seconds so far.
    double cpuSeconds() const { return processCpuSeconds(pid_); }
    double rssKiB() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
        return 0;
    }

private:
    static bool bound(const char* table, const char* hexPort) {
        std::ifstream in(table);
        std::string line;
        while (std::getline(in, line))
            if (line.find(std::string("0100007F") + hexPort) != std::string::npos) return true;
        return false;
    }
    pid_t pid_ = -1;
};

}  // namespace netbench
