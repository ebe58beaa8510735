/*
 * Turns messages into bytes and back through one field list per type: a visit template names the
 * fields in wire order and runs with an Encoder to write them or a Decoder to read them. encodeAny
 * puts a type byte in front, a base plus the message's index in its variant, and decodeAny turns
 * that byte back into an index to pick the type to read. Most reads report nothing themselves; a
 * fault is kept in the reader and looked at through ok() and finished(). The functions at the end
 * put messages into length-prefixed datagrams and walk them again.
 */
#include "roomservice/protocol/codec.h"

#include <type_traits>

namespace st {
namespace {

// The type byte is base plus variant index: the client message at index 2 travels as 3, the server
// message at index 2 as 66. Reordering the alternatives of either variant therefore changes the
// wire format.
constexpr std::uint8_t kClientTypeBase = 1;
constexpr std::uint8_t kServerTypeBase = 64;

// Writes fields. The visit functions below take non-const references so one
// description serves both directions; the encoder never changes them.
class Encoder {
public:
    explicit Encoder(Bytes& out) : w_(out) {}
    void u8(std::uint8_t& v) { w_.u8(v); }
    void u16(std::uint16_t& v) { w_.u16(v); }
    void u32(std::uint32_t& v) { w_.u32(v); }
    void i32(std::int32_t& v) { w_.i32(v); }
    void f64(double& v) { w_.f64(v); }
    void boolean(bool& v) { w_.u8(v ? 1 : 0); }
    void name(std::string& s) { w_.str(s); }
    void text(std::string& s) { w_.str(s); }
    void vec3(NetVec3& v) {
        w_.f32(v.x);
        w_.f32(v.y);
        w_.f32(v.z);
    }
    void quat(NetQuat& q) {
        w_.f32(q.x);
        w_.f32(q.y);
        w_.f32(q.z);
        w_.f32(q.w);
    }
    template <class E>
    void enum8(E& e, std::uint8_t /*count*/) {
        w_.u8(static_cast<std::uint8_t>(e));
    }
    void failure(FailureCode& c) { w_.i32(static_cast<std::int32_t>(c)); }
    // The tag comes from type() and the payload from the stored alternative, so the two must
    // agree. Null is the tag alone, as its put writes nothing.
    void value(NetValue& v) {
        w_.u8(static_cast<std::uint8_t>(v.type()));
        std::visit([this](auto& x) { put(x); }, v.storage());
    }
    // The maximum is there only to match the Decoder's signature; a list over it is written in
    // full and refused by the reader.
    void values(std::vector<NetValue>& vs, std::size_t /*max*/) {
        w_.varint(static_cast<std::uint32_t>(vs.size()));
        for (auto& v : vs) value(v);
    }
    void table(PropertyTable& t) {
        w_.varint(static_cast<std::uint32_t>(t.size()));
        for (auto& [k, v] : t) {
            w_.str(k);
            value(v);
        }
    }
    void names(std::vector<std::string>& ns, std::size_t /*max*/) {
        w_.varint(static_cast<std::uint32_t>(ns.size()));
        for (auto& n : ns) w_.str(n);
    }
    template <class T, class F>
    void list(std::vector<T>& items, std::size_t /*max*/, F each) {
        w_.varint(static_cast<std::uint32_t>(items.size()));
        for (auto& item : items) each(*this, item);
    }
    bool ok() const { return true; }
    // The encoder checks nothing; the maxima only matter when reading.
    const ProtocolLimits& limits() const { return kUnchecked; }

private:
    static inline const ProtocolLimits kUnchecked{};
    void put(std::monostate) {}
    void put(std::int32_t v) { w_.i32(v); }
    void put(bool v) { w_.u8(v ? 1 : 0); }
    void put(float v) { w_.f32(v); }
    void put(const std::string& v) { w_.str(v); }
    // Taken by value, since vec3 wants a non-const reference and a const value from the variant
    // could not bind to it. The same goes for the quaternion below.
    void put(NetVec3 v) { vec3(v); }
    void put(NetQuat v) { quat(v); }
    void put(const std::vector<std::int32_t>& v) {
        w_.varint(static_cast<std::uint32_t>(v.size()));
        for (auto x : v) w_.i32(x);
    }
    void put(PlayerRef v) { w_.i32(v.actor); }

    ByteWriter w_;
};

// Reads fields, checking each against the limits; the first fault stops it.
class Decoder {
public:
    // Keeps a reference to the limits, so they must outlive the Decoder.
    Decoder(ByteSpan in, const ProtocolLimits& limits) : r_(in), lim_(limits) {}
    void u8(std::uint8_t& v) { r_.u8(v); }
    void u16(std::uint16_t& v) { r_.u16(v); }
    void u32(std::uint32_t& v) { r_.u32(v); }
    void i32(std::int32_t& v) { r_.i32(v); }
    void f64(double& v) { r_.f64(v); }
    // Only 0 and 1 pass. A 2 marks the message as bad, even though v is still set to false.
    void boolean(bool& v) {
        std::uint8_t b = 0;
        if (!r_.u8(b)) return;
        if (b > 1) r_.fail();
        v = b == 1;
    }
    // Names and texts look the same on the wire and differ only in the limit they are read
    // against, so changing a field from one to the other changes what is accepted, not the layout.
    void name(std::string& s) { r_.str(s, lim_.maxNameBytes); }
    void text(std::string& s) { r_.str(s, lim_.maxStringBytes); }
    void vec3(NetVec3& v) {
        r_.f32(v.x);
        r_.f32(v.y);
        r_.f32(v.z);
    }
    void quat(NetQuat& q) {
        r_.f32(q.x);
        r_.f32(q.y);
        r_.f32(q.z);
        r_.f32(q.w);
    }
    // The count is an exclusive bound: with 3, the bytes 0 to 2 pass and 3 fails. The cast still
    // runs after a failure, which does no harm because decodeAlternative drops a message whose
    // reader has failed.
    template <class E>
    void enum8(E& e, std::uint8_t count) {
        std::uint8_t b = 0;
        if (!r_.u8(b)) return;
        if (b >= count) r_.fail();
        e = static_cast<E>(b);
    }
    // Not range-checked, unlike enum8: a number without a named code comes through as it is.
    void failure(FailureCode& c) {
        std::int32_t v = 0;
        r_.i32(v);
        c = static_cast<FailureCode>(v);
    }
    // Each known tag returns from inside the switch, so reaching the end means an unknown tag.
    // There is no default case for that reason; a new value type needs a case here and a put in
    // the Encoder.
    void value(NetValue& v) {
        std::uint8_t tag = 0;
        if (!r_.u8(tag)) return;
        switch (static_cast<ValueType>(tag)) {
            case ValueType::Null: v = NetValue(); return;
            case ValueType::Int32: {
                std::int32_t x = 0;
                r_.i32(x);
                v = NetValue(x);
                return;
            }
            case ValueType::Bool: {
                bool b = false;
                boolean(b);
                v = NetValue(b);
                return;
            }
            case ValueType::Float: {
                float f = 0;
                r_.f32(f);
                v = NetValue(f);
                return;
            }
            case ValueType::String: {
                std::string s;
                text(s);
                v = NetValue(std::move(s));
                return;
            }
            case ValueType::Vec3: {
                NetVec3 x;
                vec3(x);
                v = NetValue(x);
                return;
            }
            case ValueType::Quat: {
                NetQuat q;
                quat(q);
                v = NetValue(q);
                return;
            }
            case ValueType::IntArray: {
                std::uint32_t n = 0;
                // Four bytes an element: with 10 bytes left at most 10 / 4 = 2 elements can
                // follow, so a count of 3 is refused before the vector is allocated.
                if (!count(n, lim_.maxArrayLength, 4)) return;
                std::vector<std::int32_t> a(n);
                for (auto& x : a) r_.i32(x);
                v = NetValue(std::move(a));
                return;
            }
            case ValueType::Player: {
                PlayerRef p;
                r_.i32(p.actor);
                v = NetValue(p);
                return;
            }
        }
        r_.fail();
    }
    // One byte is the least a value takes, the bare tag of a Null.
    void values(std::vector<NetValue>& vs, std::size_t max) {
        std::uint32_t n = 0;
        if (!count(n, max, 1)) return;
        vs.resize(n);
        for (auto& v : vs) {
            value(v);
            if (!r_.ok()) return;
        }
    }
    // Two bytes is the least an entry takes: the length of an empty key and the tag of a Null.
    // Entries are added to what the table holds, so it has to start empty, as it does in a freshly
    // made message.
    void table(PropertyTable& t) {
        std::uint32_t n = 0;
        if (!count(n, lim_.maxPropertiesPerTable, 2)) return;
        for (std::uint32_t i = 0; i < n && r_.ok(); ++i) {
            std::string key;
            name(key);
            NetValue v;
            value(v);
            // Checked before the insert, so a half-read pair never enters the table.
            if (!r_.ok()) return;
            if (!t.emplace(std::move(key), std::move(v)).second) r_.fail();  // a key twice
        }
    }
    void names(std::vector<std::string>& ns, std::size_t max) {
        std::uint32_t n = 0;
        if (!count(n, max, 1)) return;
        ns.resize(n);
        for (auto& s : ns) {
            name(s);
            if (!r_.ok()) return;
        }
    }
    // The callback gets the Decoder itself, so nested items are read from the same bytes and under
    // the same limits. Reading stops after the first bad item, leaving the rest at their defaults.
    template <class T, class F>
    void list(std::vector<T>& items, std::size_t max, F each) {
        std::uint32_t n = 0;
        if (!count(n, max, 1)) return;
        items.resize(n);
        for (auto& item : items) {
            each(*this, item);
            if (!r_.ok()) return;
        }
    }
    bool ok() const { return r_.ok(); }
    const ProtocolLimits& limits() const { return lim_; }
    // Bytes left over after the last field count as a fault too, so a message with an extra field
    // at its end is refused rather than cut short.
    bool finished() const { return r_.ok() && r_.atEnd(); }

private:
    // A count must fit the limit and the bytes left (each item takes at
    // least `minItemBytes`), so a huge count never allocates.
    bool count(std::uint32_t& n, std::size_t max, std::size_t minItemBytes) {
        if (!r_.varint(n)) return false;
        // Dividing the bytes left, instead of multiplying the count, cannot overflow.
        if (n > max || n > r_.remaining() / minItemBytes) {
            r_.fail();
            return false;
        }
        return true;
    }

    ByteReader r_;
    const ProtocolLimits& lim_;
};

// ---------------------------------------------------------------- field lists

template <class Ar> void visit(Ar& a, Hello& m) { a.u16(m.protocol); a.name(m.gameVersion); a.name(m.playerName); }
template <class Ar> void visit(Ar& a, Ping& m) { a.f64(m.clientTimeMs); }
template <class Ar> void visit(Ar& a, SetPlayerName& m) { a.name(m.name); }
// Not framed on its own: CreateRoom writes these fields straight after its name, with no type byte
// or length between. A field added here lengthens that message.
template <class Ar> void visit(Ar& a, RoomOptions& m) {
    a.i32(m.maxPlayers);
    a.i32(m.playerTtlMs);
    a.table(m.properties);
    a.names(m.listedProperties, a.limits().maxListedProperties);
}
template <class Ar> void visit(Ar& a, CreateRoom& m) { a.name(m.name); visit(a, m.options); }
template <class Ar> void visit(Ar& a, JoinRoom& m) { a.name(m.name); }
// No fields: the type byte is the whole message, and anything after it makes the decoder refuse
// it.
template <class Ar> void visit(Ar&, JoinRandomRoom&) {}
template <class Ar> void visit(Ar&, LeaveRoom&) {}
template <class Ar> void visit(Ar& a, SetRoomProperties& m) { a.u32(m.requestId); a.table(m.values); a.table(m.expected); }
template <class Ar> void visit(Ar& a, SetPlayerProperties& m) { a.u32(m.requestId); a.table(m.values); a.table(m.expected); }
template <class Ar> void visit(Ar& a, Instantiate& m) {
    a.i32(m.viewId);
    a.u8(m.viewCount);
    a.name(m.templateName);
    a.vec3(m.position);
    a.quat(m.rotation);
    a.u8(m.group);
}
template <class Ar> void visit(Ar& a, DestroyObject& m) { a.i32(m.viewId); }
template <class Ar> void visit(Ar& a, RemoteCall& m) {
    a.i32(m.viewId);
    a.name(m.method);
    // Three targets, 0 to 2. A new one needs this bound raised, or the decoder refuses the call.
    a.enum8(m.target, 3);
    a.boolean(m.buffered);
    a.values(m.args, a.limits().maxValuesPerCall);
}
template <class Ar> void visit(Ar& a, StreamUpdate& m) { a.i32(m.viewId); a.values(m.values, a.limits().maxValuesPerCall); }
// appendFramedStreamBatch builds this same layout by hand, a count and then the updates, so a
// change to the fields here has to be made there as well.
template <class Ar> void visit(Ar& a, StreamBatch& m) {
    a.list(m.updates, a.limits().maxStreamUpdates, [](Ar& ar, StreamUpdate& u) { visit(ar, u); });
}
template <class Ar> void visit(Ar& a, LoadScene& m) { a.name(m.scene); }
template <class Ar> void visit(Ar& a, RejoinRoom& m) { a.name(m.name); a.i32(m.actor); a.name(m.ticket); }
template <class Ar> void visit(Ar& a, ClaimSeat& m) { a.name(m.name); a.name(m.token); }

template <class Ar> void visit(Ar& a, Welcome& m) { a.u16(m.protocol); a.f64(m.serverTimeMs); }
template <class Ar> void visit(Ar& a, Refused& m) { a.failure(m.code); a.text(m.message); }
template <class Ar> void visit(Ar& a, Pong& m) { a.f64(m.clientTimeMs); a.f64(m.serverTimeMs); }
// Also what encodedSize measures for one entry, so the size follows when fields are added.
template <class Ar> void visit(Ar& a, RoomListEntry& m) {
    a.name(m.name);
    a.i32(m.playerCount);
    a.i32(m.maxPlayers);
    a.table(m.properties);
}
template <class Ar> void visit(Ar& a, RoomList& m) {
    a.boolean(m.replace);
    a.list(m.rooms, a.limits().maxListEntries, [](Ar& ar, RoomListEntry& e) { visit(ar, e); });
    a.names(m.removed, a.limits().maxListEntries);
}
template <class Ar> void visit(Ar& a, LobbyStats& m) { a.i32(m.playersOnline); a.i32(m.rooms); }
template <class Ar> void visit(Ar& a, PlayerInfo& m) { a.i32(m.actor); a.name(m.name); a.boolean(m.active); a.table(m.properties); }
template <class Ar> void visit(Ar& a, JoinedRoom& m) {
    a.boolean(m.created);
    a.name(m.name);
    a.i32(m.localActor);
    a.i32(m.masterActor);
    a.i32(m.maxPlayers);
    a.i32(m.playerTtlMs);
    a.f64(m.epochMs);
    a.table(m.properties);
    a.names(m.listedProperties, a.limits().maxListedProperties);
    a.name(m.scene);
    // The players of a room are bounded by the same limit as the entries of a room list.
    a.list(m.players, a.limits().maxListEntries, [](Ar& ar, PlayerInfo& p) { visit(ar, p); });
    a.boolean(m.rejoined);
    a.name(m.rejoinTicket);
    a.i32(m.objectCount);
}
template <class Ar> void visit(Ar& a, OperationFailed& m) { a.enum8(m.op, kOperationCount); a.failure(m.code); a.text(m.message); }
template <class Ar> void visit(Ar&, LeftRoom&) {}
template <class Ar> void visit(Ar& a, PlayerJoined& m) { visit(a, m.player); }
template <class Ar> void visit(Ar& a, PlayerLeft& m) { a.i32(m.actor); }
template <class Ar> void visit(Ar& a, PlayerInactive& m) { a.i32(m.actor); }
template <class Ar> void visit(Ar& a, PlayerReturned& m) { a.i32(m.actor); }
template <class Ar> void visit(Ar& a, PlayerRenamed& m) { a.i32(m.actor); a.name(m.name); }
template <class Ar> void visit(Ar& a, MasterChanged& m) { a.i32(m.actor); }
template <class Ar> void visit(Ar& a, RoomPropertiesChanged& m) { a.i32(m.sender); a.table(m.values); }
template <class Ar> void visit(Ar& a, PlayerPropertiesChanged& m) { a.i32(m.actor); a.table(m.values); }
template <class Ar> void visit(Ar& a, PropertiesRefused& m) { a.u32(m.requestId); a.boolean(m.room); a.table(m.current); }
template <class Ar> void visit(Ar& a, ObjectCreated& m) {
    a.i32(m.viewId);
    a.u8(m.viewCount);
    a.i32(m.owner);
    a.name(m.templateName);
    a.vec3(m.position);
    a.quat(m.rotation);
    a.u8(m.group);
}
template <class Ar> void visit(Ar& a, ObjectDestroyed& m) { a.i32(m.viewId); }
template <class Ar> void visit(Ar& a, DestroyRefused& m) { a.i32(m.viewId); }
template <class Ar> void visit(Ar& a, RemoteCallEvent& m) {
    a.i32(m.viewId);
    a.i32(m.sender);
    a.name(m.method);
    a.values(m.args, a.limits().maxValuesPerCall);
}
template <class Ar> void visit(Ar& a, SceneChanged& m) { a.name(m.scene); }
template <class Ar> void visit(Ar& a, SeatReserved& m) { a.name(m.name); a.name(m.address); a.name(m.token); }

// ---------------------------------------------------------------- dispatch

template <class Variant, std::size_t I = 0>
bool decodeAlternative(std::size_t index, Decoder& d, Variant& out) {
    // Turns the runtime index into a compile-time type by trying one alternative after another:
    // index 2 passes I = 0 and I = 1, then reads the type at 2. Past the last alternative the
    // recursion ends in false.
    if constexpr (I < std::variant_size_v<Variant>) {
        if (index == I) {
            std::variant_alternative_t<I, Variant> m{};
            visit(d, m);
            // The result is assigned only once the whole message has been read without fault, so a
            // partly filled one never gets out.
            if (!d.finished()) return false;
            out = std::move(m);
            return true;
        }
        return decodeAlternative<Variant, I + 1>(index, d, out);
    }
    return false;
}

template <class Variant>
std::optional<Variant> decodeAny(ByteSpan bytes, const ProtocolLimits& limits, std::uint8_t base) {
    // The empty case has to go first, as the type byte is read right below.
    if (bytes.empty() || bytes.size() > limits.maxMessageBytes) return std::nullopt;
    std::uint8_t type = bytes[0];
    // With base 64, type 63 is refused by the first test and type 66 becomes index 2. The second
    // test refuses bytes beyond the last alternative.
    if (type < base || static_cast<std::size_t>(type - base) >= std::variant_size_v<Variant>) return std::nullopt;
    Decoder d(bytes.subspan(1), limits);
    Variant out;
    if (!decodeAlternative(type - base, d, out)) return std::nullopt;
    return out;
}

template <class Variant>
void encodeAny(const Variant& message, Bytes& out, std::uint8_t base) {
    // Appends without clearing, so the caller's earlier bytes stay in front.
    out.push_back(static_cast<std::uint8_t>(base + message.index()));
    Encoder e(out);
    // The visit functions take non-const references for the Decoder's sake. Casting the const away
    // is sound here because the Encoder only reads the fields.
    std::visit([&e](const auto& m) { visit(e, const_cast<std::remove_cvref_t<decltype(m)>&>(m)); }, message);
}

}  // namespace

void encodeMessage(const ClientMessage& message, Bytes& out) { encodeAny(message, out, kClientTypeBase); }
void encodeMessage(const ServerMessage& message, Bytes& out) { encodeAny(message, out, kServerTypeBase); }

std::optional<ClientMessage> decodeClientMessage(ByteSpan message, const ProtocolLimits& limits) {
    return decodeAny<ClientMessage>(message, limits, kClientTypeBase);
}
std::optional<ServerMessage> decodeServerMessage(ByteSpan message, const ProtocolLimits& limits) {
    return decodeAny<ServerMessage>(message, limits, kServerTypeBase);
}

// Measured by encoding into a scratch buffer, so it agrees with what is sent but costs as much as
// encoding. The entry count in front is included, so an empty table is not zero bytes.
std::size_t encodedSize(const PropertyTable& table) {
    Bytes out;
    Encoder e(out);
    e.table(const_cast<PropertyTable&>(table));
    return out.size();
}

// Covers the entry alone, without the type byte, the list's count or the length prefix around a
// whole RoomList.
std::size_t encodedSize(const RoomListEntry& entry) {
    Bytes out;
    Encoder e(out);
    visit(e, const_cast<RoomListEntry&>(entry));
    return out.size();
}

// The counterpart of PacketSplitter::next, which rejects a length of zero, so the message must not
// be empty. What encodeMessage produces has at least its type byte.
void appendFramed(Bytes& packet, ByteSpan message) {
    ByteWriter w(packet);
    w.varint(static_cast<std::uint32_t>(message.size()));
    w.bytes(message);
}

// No type byte and no length: the results can be joined end to end and passed to
// appendFramedStreamBatch as they are.
void encodeStreamUpdate(const StreamUpdate& update, Bytes& out) {
    Encoder e(out);
    visit(e, const_cast<StreamUpdate&>(update));
}

// Finds a type's place in the variant at compile time. A type that is not in it runs past the last
// alternative and fails to compile.
template <class T, class Variant, std::size_t I = 0>
constexpr std::size_t indexIn() {
    if constexpr (std::is_same_v<T, std::variant_alternative_t<I, Variant>>)
        return I;
    else
        return indexIn<T, Variant, I + 1>();
}
// The stream batch's type byte is its place among the service's messages.
constexpr std::uint8_t kStreamBatchServerType = kServerTypeBase + indexIn<StreamBatch, ServerMessage>();

// The head is built apart because the length in front must cover it, and its size varies with the
// count. For 3 updates in 40 bytes the head is 2 bytes and the length says 42. The count is not
// checked against the bytes, so the caller must keep the two in step.
void appendFramedStreamBatch(Bytes& packet, std::uint32_t updateCount, ByteSpan encodedUpdates) {
    Bytes head;
    ByteWriter h(head);
    h.u8(kStreamBatchServerType);
    h.varint(updateCount);
    ByteWriter w(packet);
    w.varint(static_cast<std::uint32_t>(head.size() + encodedUpdates.size()));
    w.bytes(head);
    w.bytes(encodedUpdates);
}

// The worst case: a 32-bit varint takes up to 5 bytes, once for the length and once for the count,
// with the type byte between them, 11 in all. Small batches use less.
std::size_t framedStreamBatchOverhead() { return 5 + 1 + 5; }

// False means either the end or a fault, and malformed() tells which. A fault is final: the start
// of the next message is unknown once a length is wrong, so later calls return false too. Messages
// handed out before it have already reached the caller.
bool PacketSplitter::next(ByteSpan& message) {
    if (malformed_ || reader_.atEnd()) return false;
    std::uint32_t n = 0;
    // The order matters: the length is read first, then held against zero and the maximum, and
    // only then is that many bytes taken.
    if (!reader_.varint(n) || n == 0 || n > max_ || !reader_.span(n, message)) {
        malformed_ = true;
        return false;
    }
    return true;
}

}  // namespace st
