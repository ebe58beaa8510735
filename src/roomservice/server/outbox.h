#pragma once
// Everything bound for one client during a tick, sent together when the tick
// ends: reliable messages in one packet, stream updates in as few datagrams as
// fit the MTU.
#include <cstdint>

#include "roomservice/protocol/wire.h"
#include "roomservice/server/server_output.h"
#include "roomservice/server/server_stats.h"

namespace st {

class Outbox {
public:
    Outbox(ClientId client, std::size_t maxDatagramBytes, std::size_t maxReliableBytes)
        : client_(client), maxDatagram_(maxDatagramBytes), maxReliable_(maxReliableBytes) {}

    // An encoded message (type byte and fields).
    void reliable(ByteSpan message, ServerOutput& out, ServerStats& stats);
    // One encoded stream update.
    void stream(ByteSpan update, ServerOutput& out, ServerStats& stats);
    void flush(ServerOutput& out, ServerStats& stats);
    bool pending() const { return !reliable_.empty() || streamCount_ > 0; }

    // Set while the outbox is listed for the end-of-tick flush.
    bool queued = false;

private:
    void flushReliable(ServerOutput& out, ServerStats& stats);
    void flushStreams(ServerOutput& out, ServerStats& stats);

    ClientId client_;
    std::size_t maxDatagram_, maxReliable_;
    Bytes reliable_;
    Bytes streamUpdates_;
    std::uint32_t streamCount_ = 0;
    Bytes scratch_;
};

}  // namespace st
