/*
 * Thin wrappers over SQLite's C calls that put connections and statements into owning handles and
 * pass result codes back unchanged.
 */
#include "platform/prefs/sqlite_handle.h"

#include <sqlite3.h>

namespace st {

void SqliteConnectionCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqliteStatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

int openSqlite(const std::string& path, SqliteConnection& db) {
    sqlite3* raw = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    db.reset(raw);
    return rc;
}

int prepareSqlite(sqlite3* db, const std::string& sql, SqliteStatement& statement) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    statement.reset(raw);
    return rc;
}

int execSqlite(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

std::string sqliteMessage(sqlite3* db) {
    if (!db) return "out of memory";
    return sqlite3_errmsg(db);
}

bool isDamagedFileCode(int resultCode) {
    // Extended codes carry the primary one in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = resultCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace st
