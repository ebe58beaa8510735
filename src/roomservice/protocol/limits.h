#pragma once
// Sizes a decoder accepts. Anything beyond them makes the message malformed.
#include <cstddef>

namespace st {

struct ProtocolLimits {
    std::size_t maxMessageBytes = 4096;    // one message
    std::size_t maxPacketBytes = 65536;    // one datagram, all its messages
    std::size_t maxNameBytes = 64;         // room, player, template, call and property names
    std::size_t maxStringBytes = 512;      // any string value
    std::size_t maxPropertiesPerTable = 64;
    std::size_t maxArrayLength = 64;       // int array values
    std::size_t maxValuesPerCall = 32;     // remote-call arguments, values of one stream update
    std::size_t maxStreamUpdates = 64;     // views in one stream batch
    std::size_t maxListedProperties = 16;  // properties a room shows in the lobby
    std::size_t maxListEntries = 256;      // rooms or players in one message
    std::size_t maxViewsPerObject = 16;

    // What a client accepts from the service: the service is trusted more,
    // but a client still never reads past a buffer.
    static ProtocolLimits forServerMessages() {
        ProtocolLimits l;
        l.maxMessageBytes = 1 << 20;
        l.maxPacketBytes = 4 << 20;
        l.maxNameBytes = 1024;
        l.maxStringBytes = 1 << 16;
        l.maxPropertiesPerTable = 4096;
        l.maxArrayLength = 1 << 16;
        l.maxValuesPerCall = 1024;
        l.maxStreamUpdates = 4096;
        l.maxListedProperties = 1024;
        l.maxListEntries = 1 << 16;
        l.maxViewsPerObject = 255;
        return l;
    }
};

}  // namespace st
