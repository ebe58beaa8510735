#pragma once
// Hex text of random bytes from the kernel's generator, for what must not be
// guessed: seat reservations, process names in the shared directory.
#include <cstddef>
#include <string>

namespace st {

std::string randomHex(std::size_t bytes);

}  // namespace st
