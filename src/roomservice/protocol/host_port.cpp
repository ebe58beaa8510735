/*
 * Splits an address at its last colon and writes the outputs only once both halves pass.
 */
#include "roomservice/protocol/host_port.h"

#include <charconv>

namespace st {

bool splitHostPort(const std::string& text, std::string& host, std::uint16_t& port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    unsigned value = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops at the first non-digit, so "80x" leaves `end` short of `last` and is
    // refused.
    if (error != std::errc() || end != last || first == last || value < 1 || value > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace st
