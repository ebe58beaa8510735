#pragma once
// The persistent preference store: int, float and string values by
// case-sensitive key. A missing key (or one holding another type) reads as
// 0, 0.0 or "". Writes are kept in memory and written out together by flush().
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace st {

enum class PrefType { Int, Float, String };

struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual int getInt(const std::string& key) const = 0;
    virtual float getFloat(const std::string& key) const = 0;
    virtual std::string getString(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual void deleteKey(const std::string& key) = 0;

    // Writes every change since the last flush in one transaction.
    virtual void flush() = 0;
    // Every stored key with its type and value, sorted by key.
    virtual std::vector<PrefEntry> entries() const = 0;
};

using ErrorReporter = std::function<void(const std::string&)>;

// Opens (or creates) the store at `path`; ":memory:" keeps it in memory only.
// A file that is not a usable store is moved aside, a fresh store is started
// and `reportError` gets one line saying so.
std::unique_ptr<PreferenceStore> openPreferenceStore(const std::string& path, ErrorReporter reportError = {});

// The store's place in the user's data directory
// ($XDG_DATA_HOME/spidertown/prefs.sqlite, else ~/.local/share/spidertown/...).
std::string defaultPreferencePath();

}  // namespace st
