#pragma once
// Typed remote-call handlers: a member function whose parameters are value
// types (int, bool, float, string, vector, rotation, int array, room player),
// optionally followed by `const RpcInfo&` for the stamped sender. Arguments of
// the wrong number or type are refused with a reason, never converted.
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/net/net_values.h"
#include "platform/net/room_player.h"

namespace st {

class NetworkView;

struct RpcInfo {
    RoomPlayer sender;  // as the service stamped it
    NetworkView* view = nullptr;
    // Players named in the arguments, by actor number.
    std::function<RoomPlayer(std::int32_t)> playerOf;
};

using RpcHandler = std::function<bool(const std::vector<NetValue>& args, const RpcInfo& info, std::string& error)>;

// --- outgoing arguments ---
inline NetValue toNetValue(std::int32_t v) { return NetValue(v); }
inline NetValue toNetValue(bool v) { return NetValue(v); }
inline NetValue toNetValue(float v) { return NetValue(v); }
inline NetValue toNetValue(double v) { return NetValue(static_cast<float>(v)); }
inline NetValue toNetValue(const std::string& v) { return NetValue(v); }
inline NetValue toNetValue(const char* v) { return NetValue(std::string(v)); }
inline NetValue toNetValue(Vec3 v) { return NetValue(toNet(v)); }
inline NetValue toNetValue(Quat q) { return NetValue(toNet(q)); }
inline NetValue toNetValue(const std::vector<std::int32_t>& v) { return NetValue(v); }
inline NetValue toNetValue(const RoomPlayer& p) { return NetValue(PlayerRef{p.actorNumber()}); }
inline NetValue toNetValue(const NetValue& v) { return v; }

namespace rpc_detail {

template <class T>
bool fromNetValue(const NetValue& v, const RpcInfo&, T& out) {
    if (const T* x = v.get<T>()) {
        out = *x;
        return true;
    }
    return false;
}
inline bool fromNetValue(const NetValue& v, const RpcInfo&, Vec3& out) {
    if (const NetVec3* x = v.get<NetVec3>()) {
        out = fromNet(*x);
        return true;
    }
    return false;
}
inline bool fromNetValue(const NetValue& v, const RpcInfo&, Quat& out) {
    if (const NetQuat* x = v.get<NetQuat>()) {
        out = fromNet(*x);
        return true;
    }
    return false;
}
inline bool fromNetValue(const NetValue& v, const RpcInfo& info, RoomPlayer& out) {
    const PlayerRef* p = v.get<PlayerRef>();
    if (!p) return false;
    out = info.playerOf ? info.playerOf(p->actor) : RoomPlayer();
    return true;
}
inline bool fromNetValue(const NetValue& v, const RpcInfo&, NetValue& out) {
    out = v;
    return true;
}

template <class T>
using Plain = std::remove_cvref_t<T>;

template <class... A>
constexpr bool endsWithInfo() {
    if constexpr (sizeof...(A) == 0)
        return false;
    else
        return std::is_same_v<Plain<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>, RpcInfo>;
}

template <class Tuple, std::size_t... I>
bool convertAll(const std::vector<NetValue>& args, const RpcInfo& info, Tuple& out, std::string& error,
                std::index_sequence<I...>) {
    bool ok = true;
    ((ok = ok && [&] {
          if (fromNetValue(args[I], info, std::get<I>(out))) return true;
          error = "argument " + std::to_string(I + 1) + " is a " + toString(args[I].type());
          return false;
      }()),
     ...);
    return ok;
}

}  // namespace rpc_detail

template <class C, class... A>
RpcHandler bindRpc(C* target, void (C::*method)(A...)) {
    using namespace rpc_detail;
    constexpr bool withInfo = endsWithInfo<A...>();
    constexpr std::size_t count = sizeof...(A) - (withInfo ? 1 : 0);
    return [target, method](const std::vector<NetValue>& args, const RpcInfo& info, std::string& error) {
        if (args.size() != count) {
            error = std::to_string(args.size()) + " arguments, " + std::to_string(count) + " expected";
            return false;
        }
        std::tuple<Plain<A>...> values;
        if (!convertAll(args, info, values, error, std::make_index_sequence<count>{})) return false;
        if constexpr (withInfo) std::get<sizeof...(A) - 1>(values) = info;
        std::apply([&](auto&... v) { (target->*method)(v...); }, values);
        return true;
    };
}

}  // namespace st
