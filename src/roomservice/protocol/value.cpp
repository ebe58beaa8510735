/*
 * Turns typed values into text and gives tables of them typed lookups and a merge. The four
 * property functions share one template, which reports an absent key and a value of another type
 * alike. Nothing here keeps state between calls; only the merge changes what it is given.
 */
#include "roomservice/protocol/value.h"

#include <sstream>

namespace st {

const char* toString(ValueType type) {
    switch (type) {
        case ValueType::Null: return "null";
        case ValueType::Int32: return "int";
        case ValueType::Bool: return "bool";
        case ValueType::Float: return "float";
        case ValueType::String: return "string";
        case ValueType::Vec3: return "vector";
        case ValueType::Quat: return "rotation";
        case ValueType::IntArray: return "int array";
        case ValueType::Player: return "player";
    }
    return "?";
}

std::string describe(const NetValue& value) {
    std::ostringstream out;
    // An alternative added to Storage needs an overload here. Floats print with the stream's
    // default precision, so 1.2345678 shows as 1.23457.
    struct Visitor {
        std::ostringstream& o;
        void operator()(std::monostate) const { o << "null"; }
        void operator()(std::int32_t v) const { o << v; }
        void operator()(bool v) const { o << (v ? "true" : "false"); }
        void operator()(float v) const { o << v; }
        void operator()(const std::string& v) const { o << '"' << v << '"'; }
        void operator()(NetVec3 v) const { o << '(' << v.x << ", " << v.y << ", " << v.z << ')'; }
        void operator()(NetQuat v) const { o << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')'; }
        void operator()(const std::vector<std::int32_t>& v) const {
            o << '[';
            for (std::size_t i = 0; i < v.size(); ++i) o << (i ? ", " : "") << v[i];
            o << ']';
        }
        void operator()(PlayerRef v) const { o << "player " << v.actor; }
    };
    std::visit(Visitor{out}, value.storage());
    return out.str();
}

namespace {
template <class T>
std::optional<T> lookup(const PropertyTable& table, const std::string& key) {
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    // The stored type has to match exactly: an Int32 3 asked for as a float gives nothing, not
    // 3.0.
    if (const T* v = it->second.get<T>()) return *v;
    return std::nullopt;
}
}  // namespace

std::optional<std::int32_t> propertyInt(const PropertyTable& t, const std::string& k) { return lookup<std::int32_t>(t, k); }
std::optional<float> propertyFloat(const PropertyTable& t, const std::string& k) { return lookup<float>(t, k); }
std::optional<std::string> propertyString(const PropertyTable& t, const std::string& k) { return lookup<std::string>(t, k); }
std::optional<bool> propertyBool(const PropertyTable& t, const std::string& k) { return lookup<bool>(t, k); }

// {a: 1, b: 2} merged with {b: null, c: 3} leaves {a: 1, c: 3}; a null for an absent key does
// nothing. `changes` must be another table, since erasing from the one being walked would
// invalidate the loop's iterator.
void mergeProperties(PropertyTable& table, const PropertyTable& changes) {
    for (const auto& [key, value] : changes) {
        if (value.isNull())
            table.erase(key);
        else
            table[key] = value;
    }
}

}  // namespace st
