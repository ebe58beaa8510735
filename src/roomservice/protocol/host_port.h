#pragma once
// "HOST:PORT" as the programs take it and the service hands it to clients.
#include <cstdint>
#include <string>

namespace st {

// False unless the text is a host, a colon and a port from 1 to 65535.
bool splitHostPort(const std::string& text, std::string& host, std::uint16_t& port);

}  // namespace st
