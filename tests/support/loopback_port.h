#pragma once
// Loopback ports the kernel hands out as free, so no test picks a fixed or
// guessable number that another run on the machine may hold.
#include <cstdint>

namespace st::test {

// A socket of `type` (SOCK_DGRAM, SOCK_STREAM) bound to a free loopback port,
// whose number goes to `port`; -1 when none could be bound.
int boundLoopbackSocket(int type, std::uint16_t& port);

// A free loopback port, let go again so that the caller's own socket takes it
// (0 when none was free). Something else may take it in between, but nothing
// guesses it.
std::uint16_t freeLoopbackPort(int type);

}  // namespace st::test
