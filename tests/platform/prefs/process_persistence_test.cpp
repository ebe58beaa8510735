// The store across processes: what one process saved, the next one reads, and
// a writer killed at any moment leaves the last completed flush, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "counter_rounds.h"
#include "error_lines.h"
#include "platform/prefs/preference_store.h"
#include "raw_sqlite.h"
#include "temp_dir.h"

// POSIX leaves the declaration of environ to the program; spawnWriter passes it on, so the writer
// runs with this test's environment.
extern char** environ;

namespace st {
namespace {

using test::ErrorLines;
using test::RawSqlite;
using test::TempDir;

// Starts the writer; its stdout goes to `stdoutFd` when given.
pid_t spawnWriter(const std::vector<std::string>& args, int stdoutFd = -1, int closeInChild = -1) {
    // Filled completely before argv takes pointers into it. A string added later could reallocate
    // the vector and leave those pointers dangling.
    std::vector<std::string> all{PREFS_WRITER_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child applies these actions in the order they are added, so its stdout is the pipe
    // before the read end is closed.
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    if (closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, closeInChild);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno, so rc decides and a failed
    // start becomes -1.
    return rc == 0 ? pid : -1;
}

int runWriter(const std::vector<std::string>& args) {
    const pid_t pid = spawnWriter(args);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A writer ended by a signal gives -1, which no exit code can equal, so comparing with 0
    // catches it too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProcessPersistenceTest, WhatOneProcessFlushedTheNextReads) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    ASSERT_EQ(runWriter({"ops", path, "int:skore=1200", "float:xp=0.375", "string:PlayerName=Ann",
                         "string:playerName=bob", "int:FirstStartGameee=1"}),
              0);
    // A second process edits the file that the first one left, so deleting a key and adding
    // another are tested on saved data.
    ASSERT_EQ(runWriter({"ops", path, "delete:FirstStartGameee", "int:level=3"}), 0);

    ErrorLines errors;
    auto store = openPreferenceStore(path, errors.reporter());
    EXPECT_EQ(store->getInt("skore"), 1200);
    // 0.375 is exact in binary, so it can be compared without a tolerance after its trip through
    // text and the file.
    EXPECT_EQ(store->getFloat("xp"), 0.375f);
    EXPECT_EQ(store->getString("PlayerName"), "Ann");
    EXPECT_EQ(store->getString("playerName"), "bob");
    EXPECT_EQ(store->getInt("level"), 3);
    EXPECT_FALSE(store->hasKey("FirstStartGameee"));
    EXPECT_EQ(errors.size(), 0u);
}

TEST(ProcessPersistenceTest, ProcessThatNeverFlushesSavesWhenItClosesTheStore) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    // With --no-flush the save is left to the store's destructor, which runs at the end of the
    // inner block in runOps.
    ASSERT_EQ(runWriter({"ops", path, "--no-flush", "int:selectedDino=5", "int:single=0"}), 0);
    auto store = openPreferenceStore(path);
    EXPECT_EQ(store->getInt("selectedDino"), 5);
    EXPECT_TRUE(store->hasKey("single"));
}

// Reads the rounds the writer reported as flushed; returns the last one, or `last` if none.
int readRounds(FILE* reports, int count, int last) {
    // A negative count reads up to end of file, which comes when the last write end of the pipe is
    // closed. A count of 0 reads nothing and returns `last`.
    char line[64];
    for (int n = 0; (count < 0 || n < count) && std::fgets(line, sizeof line, reports); ++n)
        last = std::atoi(line);
    return last;
}

TEST(CrashSafetyTest, WriterKilledAtRandomMomentsLeavesTheLastCompletedFlushWhole) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    const unsigned seed = std::random_device{}();
    // The seed repeats the chosen delays, though not the exact instant at which a kill lands.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> roundsBeforeKill(0, 40);
    std::uniform_int_distribution<int> extraMicros(0, 3000);

    int saved = 0;
    for (int kill = 0; kill < 15; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = spawnWriter({"counters", path}, fds[1], fds[0]);
        // The parent must drop its write end, or reading to end of file after the kill would wait
        // forever.
        close(fds[1]);
        ASSERT_GT(pid, 0);
        FILE* reports = fdopen(fds[0], "r");

        // A draw of 0 waits for no report, so the kill can land while the writer is still
        // starting.
        int reported = readRounds(reports, roundsBeforeKill(random), 0);
        usleep(extraMicros(random));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        // Lines already in the pipe survive their writer. If 7 was read before the kill and 8 and
        // 9 were waiting, reported becomes 9.
        reported = readRounds(reports, -1, reported);  // reports sent just before the kill
        std::fclose(reports);

        EXPECT_EQ(RawSqlite(path).queryText("PRAGMA integrity_check"), "ok");

        ErrorLines errors;
        auto store = openPreferenceStore(path, errors.reporter());
        EXPECT_EQ(errors.lines(), std::vector<std::string>{});
        const int a = store->getInt("a");
        // The writer sets a before the strings and b after them, so a half-saved round would show
        // up as two different numbers.
        EXPECT_EQ(store->getInt("b"), a);
        // The saved round may be ahead of the reported one: a kill between flush and write leaves
        // 10 in the file and 9 in the pipe.
        EXPECT_GE(a, reported);
        EXPECT_GE(a, saved);
        if (a > 0) {
            for (int slot = 0; slot < test::kCounterSlots; ++slot) {
                ASSERT_EQ(store->getString(test::counterSlotKey(slot)), test::counterSlotText(a, slot));
            }
        }
        saved = a;
    }
    // Without this, a writer killed before its first flush in all 15 runs would pass with nothing
    // tested.
    EXPECT_GT(saved, 0);
}

}  // namespace
}  // namespace st
