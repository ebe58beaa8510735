#pragma once
// A preference key that carries its value type, so a key can only be read and
// written as the type it holds: reading a float key as an int, or writing a
// double or an int into a float key, does not compile. The store's defaults
// stay as they are: a missing key reads as 0, 0.0 or "".
#include <concepts>
#include <string>
#include <utility>

#include "platform/prefs/preference_store.h"

namespace st {

template <class T>
concept PrefValueType = std::same_as<T, int> || std::same_as<T, float> || std::same_as<T, std::string>;

template <PrefValueType T>
class PrefKey {
public:
    using Value = T;
    // Keys may also be made at run time, e.g. a prefix followed by an index.
    explicit PrefKey(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

private:
    std::string name_;
};

template <PrefValueType T>
T readPref(const PreferenceStore& store, const PrefKey<T>& key) {
    if constexpr (std::same_as<T, int>) {
        return store.getInt(key.name());
    } else if constexpr (std::same_as<T, float>) {
        return store.getFloat(key.name());
    } else {
        return store.getString(key.name());
    }
}

inline void writePref(PreferenceStore& store, const PrefKey<int>& key, int value) {
    store.setInt(key.name(), value);
}
inline void writePref(PreferenceStore& store, const PrefKey<float>& key, float value) {
    store.setFloat(key.name(), value);
}
inline void writePref(PreferenceStore& store, const PrefKey<std::string>& key, const std::string& value) {
    store.setString(key.name(), value);
}
// A number of another type (a double, an int into a float key) is a slip, not
// a conversion the caller meant.
template <PrefValueType T, class V>
requires(!std::same_as<T, std::string>) void writePref(PreferenceStore&, const PrefKey<T>&, V) = delete;

template <PrefValueType T>
bool hasPref(const PreferenceStore& store, const PrefKey<T>& key) {
    return store.hasKey(key.name());
}

template <PrefValueType T>
void deletePref(PreferenceStore& store, const PrefKey<T>& key) {
    store.deleteKey(key.name());
}

}  // namespace st
