/*
 * Collects what one client is to receive and hands it to the output in few packets. Reliable
 * messages are framed as they arrive; stream updates are stored raw and framed as a batch when
 * sent, because the batch carries their count. Either buffer is sent early when the next item
 * would overfill it.
 */
#include "roomservice/server/outbox.h"

#include "roomservice/protocol/codec.h"

namespace st {
namespace {
// Large buffers a burst left behind are given back once sent.
constexpr std::size_t kKeepCapacity = 16 * 1024;

void release(Bytes& b) {
    b.clear();
    // Clearing keeps the capacity; above 16384 bytes the swap frees it.
    if (b.capacity() > kKeepCapacity) Bytes().swap(b);
}
}  // namespace

void Outbox::reliable(ByteSpan message, ServerOutput& out, ServerStats& stats) {
    // Five bytes are allowed for framing. A message over the limit still goes out, alone in its
    // packet.
    if (!reliable_.empty() && reliable_.size() + message.size() + 5 > maxReliable_) flushReliable(out, stats);
    appendFramed(reliable_, message);
    ++stats.messagesOut;
}

void Outbox::stream(ByteSpan update, ServerOutput& out, ServerStats& stats) {
    if (streamCount_ > 0 && streamUpdates_.size() + update.size() + framedStreamBatchOverhead() > maxDatagram_)
        flushStreams(out, stats);
    streamUpdates_.insert(streamUpdates_.end(), update.begin(), update.end());
    ++streamCount_;
    ++stats.messagesOut;
}

void Outbox::flush(ServerOutput& out, ServerStats& stats) {
    // Reliable first, so on a clean link an object is created before its first update.
    flushReliable(out, stats);
    flushStreams(out, stats);
}

void Outbox::flushReliable(ServerOutput& out, ServerStats& stats) {
    if (reliable_.empty()) return;
    out.send(client_, reliable_, Delivery::Reliable);
    ++stats.packetsOut;
    stats.bytesOut += reliable_.size();
    release(reliable_);
}

void Outbox::flushStreams(ServerOutput& out, ServerStats& stats) {
    if (streamCount_ == 0) return;
    scratch_.clear();
    appendFramedStreamBatch(scratch_, streamCount_, streamUpdates_);
    out.send(client_, scratch_, Delivery::Unreliable);
    ++stats.packetsOut;
    stats.bytesOut += scratch_.size();
    streamCount_ = 0;
    release(streamUpdates_);
    release(scratch_);
}

}  // namespace st
