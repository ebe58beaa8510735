// Opening the store: check the file, move a bad one aside, and fall back to a
// store in memory when there is no usable file at all, so the game always has one.
#include <sqlite3.h>

#include <cstdio>

#include "platform/prefs/move_store_aside.h"
#include "platform/prefs/preference_schema.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/sqlite_handle.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace st {

namespace {

// How long SQLite keeps retrying a locked file, in milliseconds, before a call gives up with
// SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 200;
constexpr const char* kInMemory = ":memory:";

// A failed open releases the connection, while a failed read leaves it open in `db` so the caller
// can choose how to close it.
PreferenceFileCheck openAndRead(const std::string& path, SqliteConnection& db, PrefValueMap& values) {
    const int rc = openSqlite(path, db);
    if (rc != SQLITE_OK) {
        // The message lives in the connection, so it is copied into the check before the reset
        // closes it.
        PreferenceFileCheck check{PreferenceFileState::Unavailable, "opening: " + sqliteMessage(db.get())};
        db.reset();
        return check;
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    return readPreferenceFile(db.get(), values);
}

// WAL keeps every committed flush through a crash; NORMAL skips the fsync per commit.
int prepareForWriting(sqlite3* db, bool fresh) {
    int rc = execSqlite(db, "PRAGMA journal_mode = WAL");
    if (rc == SQLITE_OK) rc = execSqlite(db, "PRAGMA synchronous = NORMAL");
    if (rc == SQLITE_OK && fresh) rc = createPreferenceSchema(db);
    return rc;
}

// `values` seeds only the cache: its entries are not marked dirty, so flush() writes to the
// in-memory database just what changes later.
std::unique_ptr<PreferenceStore> inMemoryStore(PrefValueMap values, const ErrorReporter& reportError) {
    SqliteConnection db;
    PrefValueMap none;
    if (openAndRead(kInMemory, db, none).state != PreferenceFileState::Fresh ||
        prepareForWriting(db.get(), true) != SQLITE_OK)
        db.reset();  // the cache alone still serves the run
    return std::make_unique<SqlitePreferenceStore>(std::move(db), kInMemory, std::move(values), reportError);
}

std::string inMemoryNote() { return "; preferences are kept in memory for this run"; }

}  // namespace

std::unique_ptr<PreferenceStore> openPreferenceStore(const std::string& path, ErrorReporter reportError) {
    if (!reportError) reportError = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };

    SqliteConnection db;
    PrefValueMap values;
    PreferenceFileCheck check = openAndRead(path, db, values);
    std::string movedNote;

    if (check.state == PreferenceFileState::NotAStore) {
        // Closing must not checkpoint a foreign WAL into its file: it moves aside as it was.
        if (db) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // The connection has to be closed before the rename, or it would keep using the files
        // under their new names.
        db.reset();
        const std::string what = "preferences: " + path + " is not a usable preference store (" + check.reason + ")";
        std::string error;
        const std::string movedTo = moveStoreAside(path, error);
        if (movedTo.empty()) {
            reportError(what + " and could not be moved aside (" + error + ")" + inMemoryNote());
            return inMemoryStore({}, reportError);
        }
        values.clear();
        // With the old file renamed, the same path opens as a newly created database, so Fresh is
        // the one acceptable answer.
        const PreferenceFileCheck fresh = openAndRead(path, db, values);
        if (fresh.state != PreferenceFileState::Fresh) {
            reportError(what + "; moved it to " + movedTo + " but could not start a fresh one (" + fresh.reason +
                        ")" + inMemoryNote());
            return inMemoryStore({}, reportError);
        }
        movedNote = what + "; moved it to " + movedTo + " and started a fresh store";
        // From here the new file follows the ordinary path: Fresh makes prepareForWriting create
        // its schema. The note is held back until that succeeds, so openPreferenceStore reports at
        // most one line.
        check = fresh;
    }

    if (check.state == PreferenceFileState::Unavailable) {
        reportError("preferences: cannot open " + path + " (" + check.reason + ")" + inMemoryNote());
        return inMemoryStore({}, reportError);
    }

    if (prepareForWriting(db.get(), check.state == PreferenceFileState::Fresh) != SQLITE_OK) {
        const std::string cause = sqliteMessage(db.get());
        reportError((movedNote.empty() ? "preferences: cannot write " + path : movedNote + ", but cannot write it") +
                    " (" + cause + ")" + inMemoryNote());
        // Rows read from a usable file are handed on, so the game still sees its saved preferences
        // although new changes stay in memory.
        return inMemoryStore(std::move(values), reportError);
    }
    if (!movedNote.empty()) reportError(movedNote);
    return std::make_unique<SqlitePreferenceStore>(std::move(db), path, std::move(values), reportError);
}

}  // namespace st
