#pragma once
// The remote call "doSkore" that the spider's extras and its score total
// both send: the points go to every copy, and only the owner's copy on the
// owner's own client writes them into the local player's "Kills".
#include <cstdint>
#include <optional>

#include "platform/net/rpc_binding.h"

namespace st {

class NetworkBehaviour;

void sendScore(NetworkBehaviour& from, std::int32_t skore);

// The local player's "Kills" when `call` came from the owner's own client
// to the owner's copy (the sender is the one the service stamped); none
// otherwise, or when "Kills" is missing.
std::optional<std::int32_t> killsForOwnCall(NetworkBehaviour& at, const RpcInfo& call);

void setKills(NetworkBehaviour& at, std::int32_t kills);

}  // namespace st
