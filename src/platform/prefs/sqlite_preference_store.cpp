/*
 * Serves reads and writes from a map in memory and carries the changes to SQLite in batches. A set
 * of dirty keys links the two: setters and deletes add to it, and a flush looks each dirty key up
 * in the map to choose between writing its row and deleting it. The set is emptied only after a
 * commit, so a failed flush is retried whole by the next one. Destroying the store flushes a last
 * time.
 */
#include "platform/prefs/sqlite_preference_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "platform/prefs/preference_schema.h"

namespace st {

namespace {

// Bitwise, so that writing -0.0 over 0.0 (or one NaN over another) still counts as a change.
bool sameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

int bindValue(sqlite3_stmt* statement, int index, const PrefValue& value) {
    switch (prefTypeOf(value)) {
        case PrefType::Int: return sqlite3_bind_int(statement, index, std::get<int>(value));
        case PrefType::Float: return sqlite3_bind_double(statement, index, std::get<float>(value));
        case PrefType::String: {
            const auto& text = std::get<std::string>(value);
            // SQLITE_STATIC means SQLite makes no copy, so the string must stay put until stepOnce
            // has run and cleared the bindings.
            return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
    return SQLITE_MISUSE;
}

// Steps a one-shot write statement and readies it for the next use.
int stepOnce(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    // Without the reset, the next bind on this statement would fail with SQLITE_MISUSE.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(SqliteConnection db, std::string path, PrefValueMap values,
                                             ErrorReporter reportError)
    : db_(std::move(db)), path_(std::move(path)), values_(std::move(values)), reportError_(std::move(reportError)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    flush();
    // Statements go before the connection they belong to.
    upsert_.reset();
    remove_.reset();
    db_.reset();
}

template <typename T>
const T* SqlitePreferenceStore::find(const std::string& key) const {
    const auto it = values_.find(key);
    // get_if gives null for a value of another type, so the getters treat that just like a missing
    // key.
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int SqlitePreferenceStore::getInt(const std::string& key) const {
    const int* value = find<int>(key);
    return value ? *value : 0;
}

float SqlitePreferenceStore::getFloat(const std::string& key) const {
    const float* value = find<float>(key);
    return value ? *value : 0.0f;
}

std::string SqlitePreferenceStore::getString(const std::string& key) const {
    const std::string* value = find<std::string>(key);
    return value ? *value : std::string();
}

void SqlitePreferenceStore::setInt(const std::string& key, int value) { store(key, value); }

void SqlitePreferenceStore::setFloat(const std::string& key, float value) { store(key, value); }

void SqlitePreferenceStore::setString(const std::string& key, const std::string& value) { store(key, value); }

// Counts a key of any type, so it can be true where getInt returns 0 because the key holds a
// string.
bool SqlitePreferenceStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void SqlitePreferenceStore::store(const std::string& key, PrefValue value) {
    // A new key is dirty even when it holds 0 or an empty string, as hasKey() must find it after a
    // restart too.
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        // Per-frame signals rewrite the same value constantly; those are not changes.
        if (sameValue(it->second, value)) return;
        it->second = std::move(value);
    }
    dirty_.insert(key);
}

void SqlitePreferenceStore::deleteKey(const std::string& key) {
    // The key is now dirty but absent from values_, which is how writeDirtyKeys knows to delete
    // its row.
    if (values_.erase(key) != 0) dirty_.insert(key);
}

std::vector<PrefEntry> SqlitePreferenceStore::entries() const {
    std::vector<PrefEntry> result;
    result.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        PrefEntry entry;
        entry.key = key;
        entry.type = prefTypeOf(value);
        switch (entry.type) {
            case PrefType::Int: entry.intValue = std::get<int>(value); break;
            case PrefType::Float: entry.floatValue = std::get<float>(value); break;
            case PrefType::String: entry.stringValue = std::get<std::string>(value); break;
        }
        result.push_back(std::move(entry));
    }
    std::sort(result.begin(), result.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return result;
}

void SqlitePreferenceStore::flush() {
    // Without a database the changes just stay in the cache and nothing is reported.
    if (dirty_.empty() || !db_) return;
    if (writeDirtyKeys()) {
        dirty_.clear();
        failing_ = false;
    }
}

bool SqlitePreferenceStore::writeDirtyKeys() {
    // Both statements are prepared at the first save and kept; one that failed to prepare stays
    // null and is tried again at the next flush.
    if (!upsert_ &&
        prepareSqlite(db_.get(),
                      "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                      upsert_) != SQLITE_OK) {
        reportFailure("preparing the save");
        return false;
    }
    if (!remove_ && prepareSqlite(db_.get(), "DELETE FROM prefs WHERE key = ?1", remove_) != SQLITE_OK) {
        reportFailure("preparing the save");
        return false;
    }

    // IMMEDIATE takes the write lock now, so a file locked by another connection fails here and
    // not midway through the rows.
    if (execSqlite(db_.get(), "BEGIN IMMEDIATE") != SQLITE_OK) {
        reportFailure("starting the save");
        return false;
    }
    // Only the final state of a key counts: set to 1, set to 2 and deleted between two flushes, it
    // costs a single DELETE.
    for (const std::string& key : dirty_) {
        const auto it = values_.find(key);
        sqlite3_stmt* statement = it == values_.end() ? remove_.get() : upsert_.get();
        int rc = sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK && it != values_.end()) {
            rc = sqlite3_bind_text(statement, 2, prefTypeName(prefTypeOf(it->second)), -1, SQLITE_STATIC);
            if (rc == SQLITE_OK) rc = bindValue(statement, 3, it->second);
        }
        if (rc == SQLITE_OK) rc = stepOnce(statement);
        if (rc != SQLITE_OK) {
            // Reported before the rollback, whose success would replace the error message. The
            // rollback also undoes the rows written earlier in this loop.
            reportFailure("writing \"" + key + "\"");
            if (!sqlite3_get_autocommit(db_.get())) execSqlite(db_.get(), "ROLLBACK");
            return false;
        }
    }
    if (execSqlite(db_.get(), "COMMIT") != SQLITE_OK) {
        reportFailure("committing the save");
        // A COMMIT refused as busy leaves the transaction open, and the next BEGIN would then
        // fail.
        if (!sqlite3_get_autocommit(db_.get())) execSqlite(db_.get(), "ROLLBACK");
        return false;
    }
    return true;
}

void SqlitePreferenceStore::reportFailure(const std::string& doing) {
    // The engine flushes every frame: one line per run of failures, not sixty a second.
    if (!reportError_ || failing_) return;
    failing_ = true;
    reportError_("preferences: could not save to " + path_ + " (" + doing + ": " + sqliteMessage(db_.get()) +
                 "); the changes are kept for the next save");
}

}  // namespace st
