/*
 * Packs room records, lobby announcements and seat messages into strings and unpacks them again.
 * Room records and seat messages are binary, built by ByteWriter and read by ByteReader in the
 * same field order; an unlisting is plain text. A first letter tells the kinds on a channel apart.
 * A lobby message for a listed room is the room record behind that letter, so its decoding ends in
 * decodeRoom.
 */
#include "roomservice/redis/directory_records.h"

#include "roomservice/protocol/codec.h"

namespace st::directory {
namespace {

constexpr std::size_t kMaxText = 1024;

ByteSpan spanOf(const std::string& s) { return ByteSpan(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }
std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace

// Gives the same bytes encodeRoom writes first. The length in front keeps ids apart: "p1" starts
// with a 2, so it is no prefix of a record whose host is "p10", which starts with a 3.
std::string hostPrefix(const std::string& processId) {
    Bytes out;
    ByteWriter(out).str(processId);
    return textOf(out);
}

std::string encodeRoom(const DirectoryRoom& room) {
    Bytes out;
    ByteWriter w(out);
    w.str(room.host);
    w.u64(room.order);
    Bytes listing;
    // The listing travels as a RoomList message of one room, which reuses the message codec;
    // decodeRoom accepts exactly one back.
    encodeMessage(ServerMessage{RoomList{false, {room.listing}, {}}}, listing);
    w.bytes(listing);
    return textOf(out);
}

std::optional<DirectoryRoom> decodeRoom(const std::string& record) {
    ByteReader r(spanOf(record));
    DirectoryRoom room;
    ByteSpan rest;
    if (!r.str(room.host, kMaxText) || !r.u64(room.order) || !r.span(r.remaining(), rest)) return std::nullopt;
    auto message = decodeServerMessage(rest, ProtocolLimits::forServerMessages());
    const RoomList* list = message ? std::get_if<RoomList>(&*message) : nullptr;
    if (!list || list->rooms.size() != 1) return std::nullopt;
    room.listing = list->rooms.front();
    return room;
}

// The length marks where the version ends: "1.2" and "Arena" give "3:1.2Arena", while "1.2A" and
// "rena" give "4:1.2Arena".
std::string hostedMember(const std::string& gameVersion, const std::string& name) {
    return std::to_string(gameVersion.size()) + ":" + gameVersion + name;
}

std::string listedMessage(const std::string& record) { return "S" + record; }

std::string unlistedMessage(const std::string& host, const std::string& name) { return "D" + host + "\n" + name; }

std::optional<DirectoryRoom> decodeLobbyMessage(const std::string& message, bool& listed) {
    if (message.empty()) return std::nullopt;
    listed = message[0] == 'S';
    if (listed) return decodeRoom(message.substr(1));
    if (message[0] != 'D') return std::nullopt;
    // The first newline ends the host, so a host id must not contain one, while a name may.
    auto newline = message.find('\n');
    if (newline == std::string::npos) return std::nullopt;
    DirectoryRoom room;
    room.host = message.substr(1, newline - 1);
    room.listing.name = message.substr(newline + 1);
    return room;
}

std::string seatAsk(const SeatRequest& request) {
    Bytes out;
    ByteWriter w(out);
    w.u8('A');
    w.u64(request.requestId);
    w.str(request.from);
    w.str(request.gameVersion);
    w.str(request.room);
    w.str(request.player);
    return textOf(out);
}

std::string seatAnswer(const SeatAnswerRecord& answer) {
    Bytes out;
    ByteWriter w(out);
    w.u8('R');
    w.u64(answer.requestId);
    w.i32(static_cast<std::int32_t>(answer.code));
    w.str(answer.room);
    w.str(answer.address);
    w.str(answer.token);
    return textOf(out);
}

bool decodeSeatWord(const std::string& message, bool& isAsk, SeatRequest& request, SeatAnswerRecord& answer) {
    ByteReader r(spanOf(message));
    std::uint8_t kind = 0;
    if (!r.u8(kind)) return false;
    isAsk = kind == 'A';
    if (isAsk) {
        // Results go unchecked because a failed reader stays failed: the final ok() covers each
        // read, and atEnd() refuses trailing bytes. On false the request may be partly filled.
        r.u64(request.requestId);
        r.str(request.from, kMaxText);
        r.str(request.gameVersion, kMaxText);
        r.str(request.room, kMaxText);
        r.str(request.player, kMaxText);
        return r.ok() && r.atEnd();
    }
    if (kind != 'R') return false;
    std::int32_t code = 0;
    r.u64(answer.requestId);
    r.i32(code);
    answer.code = static_cast<FailureCode>(code);
    r.str(answer.room, kMaxText);
    r.str(answer.address, kMaxText);
    r.str(answer.token, kMaxText);
    return r.ok() && r.atEnd();
}

}  // namespace st::directory
