// Saving while another connection holds the write lock: the store must report,
// keep going, and save the same changes once the lock is gone.
#include <gtest/gtest.h>

#include "error_lines.h"
#include "platform/prefs/preference_store.h"
#include "raw_sqlite.h"
#include "temp_dir.h"

namespace st {
namespace {

using test::ErrorLines;
using test::RawSqlite;
using test::TempDir;

class FlushFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = openPreferenceStore(path, errors.reporter());
        store->setInt("skore", 100);
        store->setInt("FirstStartGameee", 1);
        store->setString("PlayerName", "Ann");
    }

    void lock() { ASSERT_EQ(locker.exec("BEGIN IMMEDIATE"), SQLITE_OK); }
    void unlock() { ASSERT_EQ(locker.exec("ROLLBACK"), SQLITE_OK); }

    TempDir dir;
    std::string path = dir.file("prefs.sqlite");
    ErrorLines errors;
    RawSqlite locker{path};
};

TEST_F(FlushFailureTest, FailedFlushReportsKeepsChangesAndALaterFlushSavesThem) {
    auto store = openPreferenceStore(path, errors.reporter());
    store->setInt("skore", 250);
    store->deleteKey("FirstStartGameee");
    lock();
    store->flush();
    store->flush();  // every frame tries again, and says so only once
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.lines()[0].find(path), std::string::npos) << errors.lines()[0];
    EXPECT_EQ(store->getInt("skore"), 250);
    EXPECT_FALSE(store->hasKey("FirstStartGameee"));

    unlock();
    store->flush();
    EXPECT_EQ(errors.size(), 1u);
    store->setInt("skore", 300);
    lock();
    store->flush();
    EXPECT_EQ(errors.size(), 2u) << "a new run of failures is reported again";
    unlock();
    store->flush();
    store->setInt("skore", 250);
    store.reset();

    auto reopened = openPreferenceStore(path, errors.reporter());
    EXPECT_EQ(reopened->getInt("skore"), 250);
    EXPECT_FALSE(reopened->hasKey("FirstStartGameee"));
    EXPECT_EQ(reopened->getString("PlayerName"), "Ann");
    EXPECT_EQ(errors.size(), 2u) << "reopening adds no error";
}

TEST_F(FlushFailureTest, FlushWithNothingChangedDoesNotTouchTheFile) {
    auto store = openPreferenceStore(path, errors.reporter());
    lock();
    store->flush();
    // Writing the values it already holds is no change either.
    store->setInt("skore", 100);
    store->setString("PlayerName", "Ann");
    store->deleteKey("neverWritten");
    store->flush();
    store.reset();
    EXPECT_EQ(errors.lines(), std::vector<std::string>{});
    unlock();
}

TEST_F(FlushFailureTest, ClosingWhileLockedReportsInsteadOfCrashing) {
    auto store = openPreferenceStore(path, errors.reporter());
    store->setInt("skore", 999);
    lock();
    store.reset();
    EXPECT_EQ(errors.size(), 1u);
    unlock();
    // What was saved before is intact.
    EXPECT_EQ(openPreferenceStore(path, errors.reporter())->getInt("skore"), 100);
}

}  // namespace
}  // namespace st
