#pragma once
// How the shared directory keeps rooms and passes words between processes
// in Redis: the keys, a room's record, and the messages on the channels.
//
//   <p>processes            set: every process that registered
//   <p>process:<id>         its public address, with the lease as expiry
//   <p>online:<id>          hash game version -> players online there (same expiry)
//   <p>rooms:<version>      hash room name -> room record
//   <p>hosted:<id>          set: the rooms a process holds ("<n>:" version name)
//   <p>order                counter: rooms' creation order and made-up names
//   <p>lobby:<version>      channel: 'S' record (listed), 'D' id '\n' name (unlisted)
//   <p>to:<id>              channel: seat requests and their answers
#include <optional>
#include <string>

#include "roomservice/server/room_directory.h"

namespace st::directory {

struct Keys {
    std::string prefix;
    std::string processes() const { return prefix + "processes"; }
    std::string lease(const std::string& id) const { return prefix + "process:" + id; }
    std::string online(const std::string& id) const { return prefix + "online:" + id; }
    std::string rooms(const std::string& version) const { return prefix + "rooms:" + version; }
    std::string hosted(const std::string& id) const { return prefix + "hosted:" + id; }
    std::string order() const { return prefix + "order"; }
    std::string lobby(const std::string& version) const { return prefix + "lobby:" + version; }
    std::string inbox(const std::string& id) const { return prefix + "to:" + id; }
};

// A room's record starts with its host's id, so a script can tell whose it is.
std::string encodeRoom(const DirectoryRoom& room);
std::optional<DirectoryRoom> decodeRoom(const std::string& record);
std::string hostPrefix(const std::string& processId);
// The member of a hosted set naming a room.
std::string hostedMember(const std::string& gameVersion, const std::string& name);

std::string listedMessage(const std::string& record);
std::string unlistedMessage(const std::string& host, const std::string& name);
// A lobby channel's message: a room listed, or one unlisted (only its host and name).
std::optional<DirectoryRoom> decodeLobbyMessage(const std::string& message, bool& listed);

struct SeatAnswerRecord {
    std::uint64_t requestId = 0;
    FailureCode code = FailureCode::None;
    std::string room, address, token;
};
std::string seatAsk(const SeatRequest& request);
std::string seatAnswer(const SeatAnswerRecord& answer);
// A word on a process's own channel: an ask (request filled) or an answer.
bool decodeSeatWord(const std::string& message, bool& isAsk, SeatRequest& request, SeatAnswerRecord& answer);

}  // namespace st::directory
