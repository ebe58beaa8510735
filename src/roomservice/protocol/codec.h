#pragma once
// The binary codec. A message is a type byte and its fields; a datagram is a
// sequence of messages, each prefixed by its length as a varint. Decoding
// checks every length, count, type tag and enum against the limits and never
// reads outside its input: a bad message yields nothing, never a crash.
#include <optional>

#include "roomservice/protocol/limits.h"
#include "roomservice/protocol/messages.h"
#include "roomservice/protocol/wire.h"

namespace st {

// Appends the type byte and fields (no length prefix).
void encodeMessage(const ClientMessage& message, Bytes& out);
void encodeMessage(const ServerMessage& message, Bytes& out);

std::optional<ClientMessage> decodeClientMessage(ByteSpan message, const ProtocolLimits& limits);
std::optional<ServerMessage> decodeServerMessage(ByteSpan message, const ProtocolLimits& limits);

// Bytes a property table takes on the wire.
std::size_t encodedSize(const PropertyTable& table);
// Bytes one room list entry takes on the wire.
std::size_t encodedSize(const RoomListEntry& entry);

// Appends one message to a datagram: its length, then its bytes.
void appendFramed(Bytes& packet, ByteSpan message);
template <class Message>
void appendFramedMessage(Bytes& packet, const Message& message) {
    Bytes body;
    encodeMessage(message, body);
    appendFramed(packet, body);
}

// The pieces of a stream batch, so a relay can copy checked updates without
// decoding them again: the encoded update, then the batch around a run of them.
void encodeStreamUpdate(const StreamUpdate& update, Bytes& out);
void appendFramedStreamBatch(Bytes& packet, std::uint32_t updateCount, ByteSpan encodedUpdates);
// Bytes a framed batch of `entryBytes` of encoded updates takes at most.
std::size_t framedStreamBatchOverhead();

// Walks the messages of one datagram.
class PacketSplitter {
public:
    PacketSplitter(ByteSpan packet, std::size_t maxMessageBytes) : reader_(packet), max_(maxMessageBytes) {}
    // The next message, or false at the end or on a bad length.
    bool next(ByteSpan& message);
    bool malformed() const { return malformed_; }

private:
    ByteReader reader_;
    std::size_t max_;
    bool malformed_ = false;
};

}  // namespace st
