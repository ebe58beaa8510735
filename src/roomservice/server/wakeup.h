#pragma once
// A thread's wait for work: on its own sockets and on a word from another
// thread, with a deadline. Waiting costs nothing; a word is one write.
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace st {

class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // From any thread: the waiting thread goes on at once.
    void notify();
    // Returns when a word came, a socket became readable or `timeoutMs`
    // passed (negative: no deadline). True when a word came.
    bool wait(double timeoutMs, std::initializer_list<int> sockets = {});
    // The same, telling which of the sockets are readable.
    bool wait(double timeoutMs, const std::vector<int>& sockets, std::vector<char>& readable);

    // Sockets one wait looks at, at most.
    static constexpr std::size_t kMaxSockets = 32;

private:
    bool waitOn(double timeoutMs, const int* sockets, std::size_t count, char* readable);

    int fd_ = -1;
    // A word to a thread that is awake costs no system call.
    std::atomic<bool> asleep_{false};
    std::atomic<bool> pending_{false};
};

}  // namespace st
