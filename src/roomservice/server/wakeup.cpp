/*
 * Lets one thread sleep in ppoll() on its sockets and an eventfd that other threads write to. Both
 * wait() forms end in waitOn(), and notify() is the other half. pending_ carries the word itself
 * and asleep_ tells whether the eventfd must be written, so the result comes from pending_ alone.
 */
#include "roomservice/server/wakeup.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdint>

namespace st {

Wakeup::Wakeup() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Wakeup::~Wakeup() {
    if (fd_ >= 0) close(fd_);
}

void Wakeup::notify() {
    pending_.store(true);
    if (!asleep_.load()) return;  // it looks at pending_ before it sleeps
    std::uint64_t one = 1;
    // A full counter already wakes the waiter.
    [[maybe_unused]] ssize_t w = write(fd_, &one, sizeof one);
}

bool Wakeup::wait(double timeoutMs, std::initializer_list<int> sockets) {
    return waitOn(timeoutMs, sockets.begin(), sockets.size(), nullptr);
}

bool Wakeup::wait(double timeoutMs, const std::vector<int>& sockets, std::vector<char>& readable) {
    readable.assign(sockets.size(), 0);
    return waitOn(timeoutMs, sockets.data(), sockets.size(), readable.data());
}

bool Wakeup::waitOn(double timeoutMs, const int* sockets, std::size_t count, char* readable) {
    // On the stack: this runs on every round of a busy service.
    pollfd fds[1 + kMaxSockets];
    // Sockets past kMaxSockets are not polled, and their `readable` entries stay 0.
    count = std::min(count, kMaxSockets);
    fds[0] = pollfd{fd_, POLLIN, 0};
    for (std::size_t i = 0; i < count; ++i) fds[i + 1] = pollfd{sockets[i], POLLIN, 0};
    timespec until{};
    if (timeoutMs > 0) {
        double seconds = std::floor(timeoutMs / 1000.0);
        until.tv_sec = static_cast<time_t>(seconds);
        // The part below a second, in nanoseconds: 2500 ms becomes 2 s and 500000000 ns. A timeout
        // of 0 leaves both at zero, so ppoll() only looks and returns.
        until.tv_nsec = static_cast<long>((timeoutMs - seconds * 1000.0) * 1e6);
    }
    // asleep_ is raised before pending_ is read, while notify() sets pending_ before it reads
    // asleep_. In either interleaving one side sees the other; swapping the two steps here could
    // let a word go unnoticed until the deadline.
    asleep_.store(true);
    if (pending_.exchange(false)) {
        asleep_.store(false);
        return true;
    }
    int r = ppoll(fds, count + 1, timeoutMs < 0 ? nullptr : &until, nullptr);
    asleep_.store(false);
    if (r > 0 && (fds[0].revents & POLLIN)) {
        std::uint64_t words;
        [[maybe_unused]] ssize_t rd = read(fd_, &words, sizeof words);
    }
    for (std::size_t i = 0; readable && r > 0 && i < count; ++i) readable[i] = (fds[i + 1].revents & POLLIN) != 0;
    return pending_.exchange(false);
}

}  // namespace st
