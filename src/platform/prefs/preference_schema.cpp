/*
 * Judges what an opened database holds and gives an empty one its table and marks. Reading goes
 * from the integrity check to the header numbers, the column names and at last the rows, stopping
 * at the first step that fails. SQLite errors on the way are sorted into a damaged file or one
 * that cannot be read now, which decides whether the caller moves it aside. After a Fresh result
 * the caller has to create the schema before it can save anything.
 */
#include "platform/prefs/preference_schema.h"

#include <sqlite3.h>

#include <set>

#include "platform/prefs/sqlite_handle.h"

namespace st {

namespace {

// Call it before anything else runs on `db`, because the message is that of the connection's
// latest call. SQLITE_CORRUPT, for instance, gives NotAStore, while SQLITE_BUSY gives Unavailable
// and so leaves the file in place.
PreferenceFileCheck failure(sqlite3* db, int rc, const std::string& doing) {
    const auto state = isDamagedFileCode(rc) ? PreferenceFileState::NotAStore : PreferenceFileState::Unavailable;
    return {state, doing + ": " + sqliteMessage(db)};
}

// Runs a pragma or query whose first column of the first row is wanted.
int queryFirstText(sqlite3* db, const std::string& sql, std::string& result) {
    SqliteStatement statement;
    int rc = prepareSqlite(db, sql, statement);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement.get(), 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
        return SQLITE_OK;
    }
    result.clear();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// An empty text, from no row or a failed query, counts as 0, so look at the returned code before
// the number.
int queryFirstInt(sqlite3* db, const std::string& sql, long long& result) {
    std::string text;
    const int rc = queryFirstText(db, sql, text);
    result = text.empty() ? 0 : std::stoll(text);
    return rc;
}

bool parseTypeName(const unsigned char* text, PrefType& type) {
    if (!text) return false;
    const std::string name = reinterpret_cast<const char*>(text);
    for (PrefType candidate : {PrefType::Int, PrefType::Float, PrefType::String}) {
        if (name == prefTypeName(candidate)) {
            type = candidate;
            return true;
        }
    }
    return false;
}

int loadRows(sqlite3* db, PrefValueMap& values) {
    SqliteStatement statement;
    int rc = prepareSqlite(db, "SELECT key, type, value FROM prefs", statement);
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* row = statement.get();
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        const auto* key = sqlite3_column_text(row, 0);
        PrefType type;
        // A row we cannot read (hand-edited, say) is skipped rather than costing the whole store.
        if (!key || !parseTypeName(sqlite3_column_text(row, 1), type)) continue;
        std::string name(reinterpret_cast<const char*>(key), sqlite3_column_bytes(row, 0));
        switch (type) {
            case PrefType::Int: values[name] = sqlite3_column_int(row, 2); break;
            // Floats are stored as doubles, which hold every finite float exactly, so the cast
            // gives back the saved value.
            case PrefType::Float: values[name] = static_cast<float>(sqlite3_column_double(row, 2)); break;
            case PrefType::String: {
                const auto* text = sqlite3_column_text(row, 2);
                values[name] = text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(row, 2))
                                    : std::string();
                break;
            }
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

const char* prefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
    }
    return "int";
}

PreferenceFileCheck readPreferenceFile(sqlite3* db, PrefValueMap& values) {
    std::string verdict;
    int rc = queryFirstText(db, "PRAGMA quick_check", verdict);
    if (rc != SQLITE_OK) return failure(db, rc, "quick check");
    if (verdict != "ok") return {PreferenceFileState::NotAStore, "quick check: " + verdict};

    long long applicationId = 0, schemaVersion = 0, schemaObjects = 0;
    if ((rc = queryFirstInt(db, "PRAGMA application_id", applicationId)) != SQLITE_OK ||
        (rc = queryFirstInt(db, "PRAGMA user_version", schemaVersion)) != SQLITE_OK ||
        (rc = queryFirstInt(db, "SELECT count(*) FROM sqlite_master", schemaObjects)) != SQLITE_OK)
        return failure(db, rc, "reading the header");

    // All three must be zero: a foreign database with no marks but one table gives 0, 0, 1 and
    // falls through to the application id check, which rejects it.
    if (applicationId == 0 && schemaVersion == 0 && schemaObjects == 0) return {PreferenceFileState::Fresh, ""};
    if (applicationId != kPreferenceApplicationId)
        return {PreferenceFileState::NotAStore, "another application's database"};
    // Raising kPreferenceSchemaVersion makes existing files fail here, and openPreferenceStore
    // then moves them aside.
    if (schemaVersion != kPreferenceSchemaVersion)
        return {PreferenceFileState::NotAStore, "unknown schema version " + std::to_string(schemaVersion)};

    std::set<std::string> columns;
    {
        SqliteStatement statement;
        rc = prepareSqlite(db, "SELECT name FROM pragma_table_info('prefs')", statement);
        if (rc != SQLITE_OK) return failure(db, rc, "reading the table");
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
            columns.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
        if (rc != SQLITE_DONE) return failure(db, rc, "reading the table");
    }
    // A missing table lists no columns and so fails too; column order does not matter in a set,
    // but an extra column does.
    if (columns != std::set<std::string>{"key", "type", "value"})
        return {PreferenceFileState::NotAStore, "the preference table is missing or malformed"};

    // Loading into a local map keeps `values` untouched when reading the rows fails halfway.
    PrefValueMap loaded;
    rc = loadRows(db, loaded);
    if (rc != SQLITE_OK) return failure(db, rc, "reading the preferences");
    values = std::move(loaded);
    return {PreferenceFileState::Usable, ""};
}

// One transaction keeps table and marks together: a table without the marks would be judged
// NotAStore at the next start.
int createPreferenceSchema(sqlite3* db) {
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE prefs ("
        " key TEXT PRIMARY KEY NOT NULL,"
        // Spelled out: an IN list here would build a temporary table on every write.
        " type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
        " value"
        ") WITHOUT ROWID;"
        "PRAGMA application_id = " +
        std::to_string(kPreferenceApplicationId) +
        ";"
        "PRAGMA user_version = " +
        std::to_string(kPreferenceSchemaVersion) +
        ";"
        "COMMIT;";
    const int rc = execSqlite(db, sql);
    // sqlite3_exec stops at the first error, which can leave the transaction open. Autocommit is
    // on when BEGIN itself failed or SQLite already rolled back, and then there is nothing to
    // undo.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) execSqlite(db, "ROLLBACK");
    return rc;
}

}  // namespace st
