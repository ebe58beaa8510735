/*
 * Checks what a preference store promises its callers: typed values, defaults for missing keys,
 * deletion, and everything surviving a reopen. The tests on a file write through one store, close
 * it by leaving a scope or ending a statement, then read through a new one, so the answer comes
 * from disk and not from memory. The fixture gathers reported errors and fails a test that leaves
 * any.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <variant>

#include "error_lines.h"
#include "platform/prefs/preference_store.h"
#include "raw_sqlite.h"
#include "temp_dir.h"

namespace st {
namespace {

using test::ErrorLines;
using test::TempDir;

class FileStoreTest : public ::testing::Test {
protected:
    // Every store opened here shares the same file and error list, so a second call stands for a
    // restart of the program.
    std::unique_ptr<PreferenceStore> open() { return openPreferenceStore(path, errors.reporter()); }

    // Stores local to the test body are already destroyed at this point, so errors reported while
    // closing are caught as well.
    void TearDown() override { EXPECT_EQ(errors.lines(), std::vector<std::string>{}); }

    TempDir dir;
    // Initialised from dir, which therefore has to be declared first.
    std::string path = dir.file("prefs.sqlite");
    ErrorLines errors;
};

TEST(PreferenceStoreTest, MissingKeysReadAsTheirTypeDefault) {
    ErrorLines errors;
    auto store = openPreferenceStore(":memory:", errors.reporter());
    EXPECT_EQ(store->getInt("skore"), 0);
    EXPECT_EQ(store->getFloat("xp"), 0.0f);
    EXPECT_EQ(store->getString("PlayerName"), "");
    EXPECT_FALSE(store->hasKey("skore"));
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(errors.size(), 0u);
}

TEST_F(FileStoreTest, KeysAreCaseSensitive) {
    {
        auto store = open();
        store->setString("PlayerName", "Spider");
        store->setString("playerName", "web");
        EXPECT_EQ(store->getString("PlayerName"), "Spider");
        EXPECT_EQ(store->getString("playerName"), "web");
        // A third spelling that was never written, so a lookup ignoring case would show up here.
        EXPECT_FALSE(store->hasKey("PLAYERNAME"));
        store->flush();
    }
    auto store = open();
    EXPECT_EQ(store->getString("PlayerName"), "Spider");
    EXPECT_EQ(store->getString("playerName"), "web");
    EXPECT_EQ(store->entries().size(), 2u);
}

// The type held by the variant decides which setter and getter the test uses.
struct RoundTripCase {
    const char* name;
    std::string key;
    std::variant<int, float, std::string> value;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTripTest : public FileStoreTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, ValueReadsBackAfterReopen) {
    const RoundTripCase& c = GetParam();
    {
        auto store = open();
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // decltype(v) is a const reference, and decay_t strips it to the plain type;
                // without that neither comparison would match.
                if constexpr (std::is_same_v<T, int>) store->setInt(c.key, v);
                else if constexpr (std::is_same_v<T, float>) store->setFloat(c.key, v);
                else store->setString(c.key, v);
            },
            c.value);
        store->flush();
    }
    auto store = open();
    ASSERT_TRUE(store->hasKey(c.key));
    // get_if gives null unless the variant holds that type, so just one of the three checks runs.
    if (const int* i = std::get_if<int>(&c.value)) {
        EXPECT_EQ(store->getInt(c.key), *i);
    }
    if (const float* f = std::get_if<float>(&c.value)) {
        const float read = store->getFloat(c.key);
        // Compares bits, because -0.0f == 0.0f holds and a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::memcmp(&read, f, sizeof read), 0) << read << " vs " << *f;
    }
    if (const std::string* s = std::get_if<std::string>(&c.value)) {
        EXPECT_EQ(store->getString(c.key), *s);
    }
}

// Values chosen for what storage tends to lose: the int limits, a fraction with no exact binary
// form, a float below the normal range, and text outside ASCII. The string with a NUL needs its
// explicit length of 3, or it would end after "a". The quoted key would break any SQL statement it
// was pasted into.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundTripTest,
    ::testing::Values(RoundTripCase{"IntMax", "skore", INT_MAX}, RoundTripCase{"IntMin", "level", INT_MIN},
                      RoundTripCase{"IntZero", "single", 0}, RoundTripCase{"FloatFraction", "xp", 0.1f},
                      RoundTripCase{"FloatNegativeZero", "SetSoundVolume", -0.0f},
                      RoundTripCase{"FloatTiny", "SetQualityLevel", 1e-38f},
                      RoundTripCase{"EmptyString", "PlayerName", std::string()},
                      RoundTripCase{"CyrillicString", "playerName", std::string("Паук 🕷")},
                      RoundTripCase{"StringWithNul", "blob", std::string("a\0b", 3)},
                      RoundTripCase{"QuoteInKey", "it's'); DROP TABLE prefs;--", 7},
                      RoundTripCase{"EmptyKey", "", std::string("nameless")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStoreTest, ReadingAnotherTypeGivesThatTypesDefault) {
    {
        auto store = open();
        store->setInt("count", 7);
        store->setFloat("ratio", 0.5f);
        store->setString("name", "seven");
        store->flush();
    }
    auto store = open();
    // No conversion takes place: the int 7 reads as 0.0f, not 7.0f, while hasKey still finds the
    // key.
    EXPECT_EQ(store->getFloat("count"), 0.0f);
    EXPECT_EQ(store->getString("count"), "");
    EXPECT_EQ(store->getInt("ratio"), 0);
    EXPECT_EQ(store->getString("ratio"), "");
    EXPECT_EQ(store->getInt("name"), 0);
    EXPECT_EQ(store->getFloat("name"), 0.0f);
    EXPECT_TRUE(store->hasKey("count"));

    // Writing another type replaces the value and its type.
    store->setFloat("count", 2.5f);
    // Needed before the next line, where the new store is opened before the assignment destroys
    // the old one. A save left to the closing would come too late to be read.
    store->flush();
    store = open();
    EXPECT_EQ(store->getInt("count"), 0);
    EXPECT_EQ(store->getFloat("count"), 2.5f);
}

TEST_F(FileStoreTest, DeletedKeyStaysDeletedAfterReopen) {
    {
        auto store = open();
        store->setInt("FirstStartGameee", 1);
        store->setInt("FirstStartGam", 1);
        store->flush();
    }
    {
        auto store = open();
        store->deleteKey("FirstStartGameee");
        // Deleting a key that doesn't exist must pass without an error, which TearDown checks.
        store->deleteKey("neverWritten");
        EXPECT_FALSE(store->hasKey("FirstStartGameee"));
        EXPECT_EQ(store->getInt("FirstStartGameee"), 0);
        store->flush();
    }
    auto store = open();
    EXPECT_FALSE(store->hasKey("FirstStartGameee"));
    EXPECT_TRUE(store->hasKey("FirstStartGam"));
}

TEST_F(FileStoreTest, DeleteThenSetAgainBeforeFlushKeepsTheNewValue) {
    {
        auto store = open();
        store->setInt("vypnout3", 1);
        store->flush();
        // Delete and set fall between two flushes, so the pending deletion must not outlive the
        // newer value. The type changes too, from int to string.
        store->deleteKey("vypnout3");
        store->setString("vypnout3", "back");
        store->flush();
    }
    EXPECT_EQ(open()->getString("vypnout3"), "back");
}

TEST_F(FileStoreTest, ClosingTheStoreSavesUnflushedChanges) {
    {
        auto store = open();
        store->setInt("skore", 4200);
        store->setInt("gone", 1);
        // Puts "gone" into the file, so the deletion that follows has to be saved as well. Nothing
        // after this line is flushed; closing the store has to do it.
        store->flush();
        store->deleteKey("gone");
        store->setFloat("xp", 0.25f);
    }
    auto store = open();
    EXPECT_EQ(store->getInt("skore"), 4200);
    EXPECT_EQ(store->getFloat("xp"), 0.25f);
    EXPECT_FALSE(store->hasKey("gone"));
}

TEST_F(FileStoreTest, EntriesListEveryKeySortedWithItsType) {
    auto store = open();
    store->setString("b", "bee");
    store->setFloat("a", 1.5f);
    store->setInt("C", 3);
    store->setInt("temp", 1);
    store->deleteKey("temp");
    // No flush has run, so the list must reflect changes still pending, including the removal of
    // "temp".
    const auto entries = store->entries();
    ASSERT_EQ(entries.size(), 3u);
    // The order goes by character code, not alphabet: "C" (67) comes before "a" (97) and "b" (98).
    EXPECT_EQ(entries[0].key, "C");
    EXPECT_EQ(entries[0].type, PrefType::Int);
    EXPECT_EQ(entries[0].intValue, 3);
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(entries[1].type, PrefType::Float);
    EXPECT_EQ(entries[1].floatValue, 1.5f);
    EXPECT_EQ(entries[2].key, "b");
    EXPECT_EQ(entries[2].type, PrefType::String);
    EXPECT_EQ(entries[2].stringValue, "bee");
}

TEST_F(FileStoreTest, StoreFileCarriesItsMarksAndWal) {
    // The temporary store closes at the end of the statement and saves the value, so the raw
    // connection below can read it.
    open()->setInt("skore", 1);
    auto store = open();  // kept open so the journal mode is visible on the file
    test::RawSqlite raw(path);
    EXPECT_EQ(raw.queryText("PRAGMA journal_mode"), "wal");
    // SQLite leaves application_id and user_version at 0 in a new database, so other values show
    // that the store set them.
    EXPECT_NE(raw.queryText("PRAGMA application_id"), "0");
    EXPECT_EQ(raw.queryText("PRAGMA user_version"), "1");
    // Joins both columns into one text, so the stored type name and value are checked together.
    EXPECT_EQ(raw.queryText("SELECT type || ':' || value FROM prefs WHERE key = 'skore'"), "int:1");
}

}  // namespace
}  // namespace st
