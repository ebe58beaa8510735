// Writes a few valid packets as the fuzzer's starting corpus.
#include <fstream>
#include <string>

#include "roomservice/protocol/codec.h"

// Encodes five hand-built message lists and writes each one twice into the directory given as the
// first argument, once as a framed packet of the whole list and once as its first message alone;
// without an argument it exits with 2. The directory must already exist, since opening a file does
// not create it.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string dir = argv[1];
    using namespace st;
    RoomOptions options{4, 5000, {{"MapName", NetValue("Hra")}, {"RoundDuration", NetValue(300)}}, {"MapName"}};
    std::vector<std::vector<ClientMessage>> packets = {
        {Hello{kProtocolVersion, "0.9", "SPIDER 1"}, CreateRoom{"CITY", options}},
        {Hello{kProtocolVersion, "0.9", "SPIDER 2"}, JoinRoom{"CITY"}, JoinRandomRoom{}},
        {SetRoomProperties{1, {{"Team1Score", NetValue(1)}}, {{"Team1Score", NetValue(0)}}},
         SetPlayerProperties{2, {{"TeamName", NetValue("TEAM A")}}, {}}},
        {Instantiate{1000001, 1, "Spider1", {1, 2, 3}, {}, 0},
         RemoteCall{1000001, "DoDamage", RpcTarget::All, true, {NetValue(8.0f), NetValue(PlayerRef{1})}}},
        {StreamBatch{{{1000001, {NetValue(NetVec3{1, 2, 3}), NetValue(NetQuat{}), NetValue("x"), NetValue()}}}},
         DestroyObject{1000001}, LoadScene{"Hra 2"}, LeaveRoom{}, Ping{5}},
    };
    int n = 0;
    for (const auto& messages : packets) {
        Bytes packet;
        for (const auto& m : messages) appendFramedMessage(packet, m);
        // The shared counter gives list i the names seed2i and seed2i+1, so the third list (i = 2)
        // becomes seed4 and seed5.
        std::ofstream(dir + "/seed" + std::to_string(n++), std::ios::binary)
            .write(reinterpret_cast<const char*>(packet.data()), static_cast<std::streamsize>(packet.size()));
        // Unframed, because the fuzz target also decodes its whole input directly as one message
        // before splitting it.
        Bytes single;
        encodeMessage(messages.front(), single);
        std::ofstream(dir + "/seed" + std::to_string(n++), std::ios::binary)
            .write(reinterpret_cast<const char*>(single.data()), static_cast<std::streamsize>(single.size()));
    }
    return 0;
}
