#pragma once
// The preference store kept in an SQLite file: every value lives in memory,
// writes mark their key dirty, and flush() writes the dirty keys (upserts and
// deletes) in one transaction. A failed flush keeps its changes for the next one.
#include <string>
#include <unordered_set>

#include "platform/prefs/pref_value.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/sqlite_handle.h"

namespace st {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    // `db` holds a checked store with its schema in place; `values` are its rows.
    SqlitePreferenceStore(SqliteConnection db, std::string path, PrefValueMap values, ErrorReporter reportError);
    ~SqlitePreferenceStore() override;

    int getInt(const std::string& key) const override;
    float getFloat(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    void setInt(const std::string& key, int value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    bool hasKey(const std::string& key) const override;
    void deleteKey(const std::string& key) override;

    void flush() override;
    std::vector<PrefEntry> entries() const override;

private:
    template <typename T>
    const T* find(const std::string& key) const;
    void store(const std::string& key, PrefValue value);
    bool writeDirtyKeys();
    void reportFailure(const std::string& doing);
    bool failing_ = false;  // saves fail since the last good one: said once

    SqliteConnection db_;
    SqliteStatement upsert_;
    SqliteStatement remove_;
    std::string path_;
    PrefValueMap values_;
    std::unordered_set<std::string> dirty_;
    ErrorReporter reportError_;
};

}  // namespace st
