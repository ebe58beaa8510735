/*
 * Turns kernel random bytes into lowercase hex, so 16 bytes give 32 characters.
 */
#include "roomservice/server/random_token.h"

#include <sys/random.h>

#include <cstdint>
#include <vector>

namespace st {

std::string randomHex(std::size_t bytes) {
    std::vector<std::uint8_t> raw(bytes);
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked, so the next round asks for the rest.
    while (got < bytes) {
        ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    std::string out;
    for (std::uint8_t b : raw) {
        out += "0123456789abcdef"[b >> 4];
        out += "0123456789abcdef"[b & 15];
    }
    return out;
}

}  // namespace st
