// Test helper run in its own process.
//   prefs_writer ops <path> [--no-flush] <op>...   op: int:k=v float:k=v string:k=v delete:k
//     applies the ops, flushes (or leaves it to closing the store) and exits.
//   prefs_writer counters <path>
//     forever: a = a + 1, strings s0..s19 naming that round, b = a, flush, then
//     print the round on stdout, so a killer knows what was saved for sure.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "counter_rounds.h"
#include "platform/prefs/preference_store.h"

namespace {

int errors = 0;

void reportToStderr(const std::string& line) {
    ++errors;
    std::fprintf(stderr, "%s\n", line.c_str());
}

bool applyOp(st::PreferenceStore& store, const std::string& op) {
    const auto colon = op.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = op.substr(0, colon);
    const std::string rest = op.substr(colon + 1);
    if (kind == "delete") {
        store.deleteKey(rest);
        return true;
    }
    const auto equals = rest.find('=');
    if (equals == std::string::npos) return false;
    const std::string key = rest.substr(0, equals);
    const std::string value = rest.substr(equals + 1);
    if (kind == "int") store.setInt(key, std::stoi(value));
    else if (kind == "float") store.setFloat(key, std::stof(value));
    else if (kind == "string") store.setString(key, value);
    else return false;
    return true;
}

int runOps(const std::string& path, int argc, char** argv) {
    bool flush = true;
    {
        auto store = st::openPreferenceStore(path, reportToStderr);
        for (int i = 0; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--no-flush") flush = false;
            else if (!applyOp(*store, arg)) {
                std::fprintf(stderr, "bad op: %s\n", arg.c_str());
                return 2;
            }
        }
        if (flush) store->flush();
    }
    return errors == 0 ? 0 : 1;
}

int runCounters(const std::string& path) {
    auto store = st::openPreferenceStore(path, reportToStderr);
    if (errors != 0) return 1;
    for (int round = store->getInt("a") + 1;; ++round) {
        store->setInt("a", round);
        for (int slot = 0; slot < st::test::kCounterSlots; ++slot)
            store->setString(st::test::counterSlotKey(slot), st::test::counterSlotText(round, slot));
        store->setInt("b", round);
        store->flush();
        if (errors != 0) return 1;
        const std::string line = std::to_string(round) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "ops") return runOps(argv[2], argc - 3, argv + 3);
    if (argc == 3 && std::string(argv[1]) == "counters") return runCounters(argv[2]);
    std::fprintf(stderr, "usage: prefs_writer ops <path> [--no-flush] <op>... | counters <path>\n");
    return 2;
}
