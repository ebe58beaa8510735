// A file that is not a usable store is moved aside whole, a fresh store takes
// its place and exactly one line says what happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "error_lines.h"
#include "platform/prefs/preference_store.h"
#include "raw_sqlite.h"
#include "temp_dir.h"

namespace st {
namespace {

namespace fs = std::filesystem;
using test::ErrorLines;
using test::RawSqlite;
using test::TempDir;

// Binary mode and raw stream iterators keep the bytes exact, including whitespace and NULs. A file
// that can't be opened reads as an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are in the file on return; empty input leaves a zero-byte file.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void writeGarbage(const std::string& path) {
    std::string bytes = "these are not the bytes of any database\n";
    // Since 7919 is odd, the low byte runs through all 256 values before repeating: 13, then 252,
    // and so on. The content is the same on every run.
    for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) & 0xff));
    writeBytes(path, bytes);
}

void writeTruncatedStore(const std::string& path) {
    {
        // The inner scope closes the store, which saves its rows, before the file is cut. At 300
        // values of 100 characters the file spans many pages, so halving it keeps the start but
        // loses pages the database still refers to.
        auto store = openPreferenceStore(path);
        for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(100, 'v'));
    }
    fs::resize_file(path, fs::file_size(path) / 2);
}

// Left with its newest rows still in the -wal, to check the pair moves together.
void writeOtherApplicationsDatabase(const std::string& path) {
    RawSqlite db(path);
    db.exec("PRAGMA journal_mode = WAL");
    // SQLite normally copies the -wal into the main file and deletes it when the last connection
    // closes. This switch stops that, so the table and its rows stay in the -wal after db is gone.
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db.exec("CREATE TABLE highscores (name TEXT, points INTEGER)");
    db.exec("INSERT INTO highscores VALUES ('ant', 10), ('bee', 20), ('fly', 30)");
}

// Takes a sound store and raises only its version number, from the 1 a fresh store carries to 2.
// The store is closed before the raw connection opens.
void writeStoreOfANewerVersion(const std::string& path) {
    { openPreferenceStore(path)->setInt("skore", 5); }
    RawSqlite(path).exec("PRAGMA user_version = 2");
}

// The write function receives the path at which the store is opened afterwards. The name becomes
// part of the test name, so it must be unique and alphanumeric.
struct BadFileCase {
    const char* name;
    std::function<void(const std::string&)> write;
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BadFileRecoveryTest : public ::testing::TestWithParam<BadFileCase> {
protected:
    // Finds main files only: a name must start with the moved-aside prefix, and the -wal and -shm
    // companions are skipped, so a database moved with its companions counts once.
    std::vector<fs::path> movedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                found.push_back(entry.path());
        }
        return found;
    }

    // Must stay above path, whose initialiser calls it; members are built in declaration order.
    TempDir dir;
    std::string path = dir.file("prefs.sqlite");
};

TEST_P(BadFileRecoveryTest, FileIsMovedAsideAndAFreshStoreStarts) {
    GetParam().write(path);
    // Taken before the store is opened, because afterwards a fresh store sits at this path.
    const std::string originalBytes = readBytes(path);
    const bool hadWal = fs::exists(path + "-wal");

    ErrorLines errors;
    {
        auto store = openPreferenceStore(path, errors.reporter());
        EXPECT_TRUE(store->entries().empty());
        store->setInt("skore", 77);
    }

    const auto moved = movedAside();
    // Stops the test here on a wrong count, since moved[0] is read below.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readBytes(moved[0].string()), originalBytes);
    if (hadWal) {
        EXPECT_TRUE(fs::exists(moved[0].string() + "-wal"));
    }

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.lines()[0].find(path), std::string::npos) << errors.lines()[0];
    EXPECT_NE(errors.lines()[0].find(moved[0].string()), std::string::npos) << errors.lines()[0];

    errors.clear();
    auto reopened = openPreferenceStore(path, errors.reporter());
    // The value comes from the fresh store written above. Opening that store must report nothing
    // and move nothing more aside.
    EXPECT_EQ(reopened->getInt("skore"), 77);
    EXPECT_EQ(errors.size(), 0u);
    EXPECT_EQ(movedAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileRecoveryTest,
                         ::testing::Values(BadFileCase{"GarbageBytes", writeGarbage},
                                           BadFileCase{"TruncatedStore", writeTruncatedStore},
                                           BadFileCase{"OtherApplicationsDatabase", writeOtherApplicationsDatabase},
                                           BadFileCase{"StoreOfANewerVersion", writeStoreOfANewerVersion}),
                         [](const auto& info) { return std::string(info.param.name); });

// TEST uses no fixture despite the shared suite name, so this test makes its own directory and
// path.
TEST(BadFileRecoveryTest, MovedDatabaseStillOpensWithItsWal) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    writeOtherApplicationsDatabase(path);
    ErrorLines errors;
    // The returned store is a temporary and closes at the end of this statement, before the moved
    // file is opened.
    openPreferenceStore(path, errors.reporter());
    ASSERT_EQ(errors.size(), 1u);

    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().string();
        if (name.find(".corrupt-") == std::string::npos || name.find("-wal") != std::string::npos ||
            name.find("-shm") != std::string::npos)
            continue;
        // SQLite looks for the log under the database's own name plus "-wal". The table exists
        // only in that log, so the sum 10 + 20 + 30 = 60 comes out only if both files were renamed
        // alike.
        RawSqlite moved(name);
        EXPECT_EQ(moved.queryText("SELECT sum(points) FROM highscores"), "60");
        return;
    }
    FAIL() << "nothing was moved aside";
}

TEST(BadFileRecoveryTest, TwoBadFilesInOneSecondGetDistinctNames) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    ErrorLines errors;
    for (int i = 0; i < 2; ++i) {
        // In the second round this overwrites the fresh store left by the first. A reused name
        // would lose the first moved file and leave a count of 1.
        writeGarbage(path);
        openPreferenceStore(path, errors.reporter());
    }
    EXPECT_EQ(errors.size(), 2u);
    int moved = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++moved;
    EXPECT_EQ(moved, 2);
}

TEST(BadFileRecoveryTest, EmptyFileLeftByAnInterruptedStartIsSimplyUsed) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    // SQLite takes a zero-byte file for an empty database, so this is no damage to report.
    writeBytes(path, "");
    ErrorLines errors;
    openPreferenceStore(path, errors.reporter())->setInt("level", 1);
    EXPECT_EQ(openPreferenceStore(path, errors.reporter())->getInt("level"), 1);
    EXPECT_EQ(errors.size(), 0u);
    // One entry in the directory means nothing was moved aside and no -wal or -shm stayed behind
    // after closing.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(BadFileRecoveryTest, PlaceThatCannotBeOpenedIsLeftAloneAndTheStoreLivesInMemory) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    // A directory at the path can't be opened as a database. The store must report once, keep
    // values in memory, let flush pass without a second line and leave the directory in place.
    fs::create_directory(path);
    ErrorLines errors;
    auto store = openPreferenceStore(path, errors.reporter());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.lines()[0].find(path), std::string::npos) << errors.lines()[0];
    store->setInt("skore", 3);
    store->flush();
    EXPECT_EQ(store->getInt("skore"), 3);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(fs::is_directory(path));
}

}  // namespace
}  // namespace st
