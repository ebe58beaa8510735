#pragma once
// Owning handles for SQLite connections and prepared statements, and the few
// calls the preference store makes on them.
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace st {

struct SqliteConnectionCloser {
    void operator()(sqlite3* db) const;
};
struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};

using SqliteConnection = std::unique_ptr<sqlite3, SqliteConnectionCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// Opens `path` for reading and writing, creating it when missing. On failure
// the connection is still returned when SQLite made one, so its message can be read.
int openSqlite(const std::string& path, SqliteConnection& db);

// Prepares one statement; returns the SQLite result code.
int prepareSqlite(sqlite3* db, const std::string& sql, SqliteStatement& statement);

// Runs statements that return no rows we need; returns the SQLite result code.
int execSqlite(sqlite3* db, const std::string& sql);

// The connection's last error, e.g. "database is locked".
std::string sqliteMessage(sqlite3* db);

// True for the result codes that mean the file itself is damaged or foreign.
bool isDamagedFileCode(int resultCode);

}  // namespace st
