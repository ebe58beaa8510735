#pragma once
// Typed values carried by remote calls, state streams and properties. Every
// value on the wire has one of these types; readers check the type they ask for.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace st {

struct NetVec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const NetVec3&) const = default;
};

struct NetQuat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const NetQuat&) const = default;
};

// A player named in a remote call, by actor number. The service only lets a
// client name itself this way, so a receiver can trust it like the sender.
struct PlayerRef {
    std::int32_t actor = 0;
    bool operator==(const PlayerRef&) const = default;
};

// The order matches the variant below and the type tag on the wire.
enum class ValueType : std::uint8_t { Null, Int32, Bool, Float, String, Vec3, Quat, IntArray, Player };
constexpr std::uint8_t kValueTypeCount = 9;

class NetValue {
public:
    using Storage = std::variant<std::monostate, std::int32_t, bool, float, std::string, NetVec3, NetQuat,
                                 std::vector<std::int32_t>, PlayerRef>;

    NetValue() = default;
    NetValue(std::int32_t v) : v_(v) {}
    NetValue(bool v) : v_(v) {}
    NetValue(float v) : v_(v) {}
    NetValue(double v) : v_(static_cast<float>(v)) {}
    NetValue(std::string v) : v_(std::move(v)) {}
    NetValue(const char* v) : v_(std::string(v)) {}
    NetValue(NetVec3 v) : v_(v) {}
    NetValue(NetQuat v) : v_(v) {}
    NetValue(std::vector<std::int32_t> v) : v_(std::move(v)) {}
    NetValue(PlayerRef v) : v_(v) {}

    ValueType type() const { return static_cast<ValueType>(v_.index()); }
    bool isNull() const { return type() == ValueType::Null; }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&v_);
    }
    const Storage& storage() const { return v_; }
    bool operator==(const NetValue& o) const { return v_ == o.v_; }

private:
    Storage v_;
};

// Room and player properties. Setting a key to null removes it.
using PropertyTable = std::map<std::string, NetValue>;

const char* toString(ValueType type);
std::string describe(const NetValue& value);

std::optional<std::int32_t> propertyInt(const PropertyTable& table, const std::string& key);
std::optional<float> propertyFloat(const PropertyTable& table, const std::string& key);
std::optional<std::string> propertyString(const PropertyTable& table, const std::string& key);
std::optional<bool> propertyBool(const PropertyTable& table, const std::string& key);

// Merges `changes` into `table`; null values remove their key.
void mergeProperties(PropertyTable& table, const PropertyTable& changes);

}  // namespace st
