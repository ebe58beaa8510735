#pragma once
// The on-disk shape of the preference store: one table of (key, type, value)
// rows, marked with our application id and schema version so a file can be
// told apart from any other SQLite database.
#include <string>

#include "platform/prefs/pref_value.h"

struct sqlite3;

namespace st {

inline constexpr int kPreferenceApplicationId = 0x53545046;  // "STPF"
inline constexpr int kPreferenceSchemaVersion = 1;

enum class PreferenceFileState {
    Fresh,        // empty database: the schema still has to be created
    Usable,       // our store, rows loaded
    NotAStore,    // damaged, truncated, or some other database
    Unavailable,  // could not be read right now (locked, no access); the file is left alone
};

struct PreferenceFileCheck {
    PreferenceFileState state = PreferenceFileState::Unavailable;
    std::string reason;
};

// Checks the opened file (quick_check, marks, table shape) and loads its rows.
PreferenceFileCheck readPreferenceFile(sqlite3* db, PrefValueMap& values);

// Creates the table and sets the marks in one transaction; returns the SQLite result code.
int createPreferenceSchema(sqlite3* db);

const char* prefTypeName(PrefType type);

}  // namespace st
