/*
 * Gives the engine tests a component that appends its id and the name of each lifecycle call it
 * overrides to a shared Journal, so a test can count calls, compare their order, and run on a
 * quiet engine with a fixed seed.
 */
#pragma once
// A component that writes down every lifecycle call it gets.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace st::test {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    int count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += (l == s);
        return n;
    }
    // Position of the first equal line, or -1 when there is none, so check that a line exists
    // before comparing orders.
    long indexOf(const std::string& s) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return static_cast<long>(i);
        return -1;
    }
};

class Probe : public Component {
public:
    Probe(Journal& j, std::string id) : journal(j), id(std::move(id)) {}
    void awake() override { journal.add(id + ".awake"); }
    void onEnable() override { journal.add(id + ".enable"); }
    void start() override { journal.add(id + ".start"); }
    void fixedUpdate() override { journal.add(id + ".fixed"); }
    void update() override { journal.add(id + ".update"); }
    void lateUpdate() override { journal.add(id + ".late"); }
    void onGUI() override { journal.add(id + ".gui"); }
    void onDisable() override { journal.add(id + ".disable"); }
    void onDestroy() override { journal.add(id + ".destroy"); }

    // Held by reference and not owned: the journal must outlive the probe, including the disable
    // and destroy calls at shutdown.
    Journal& journal;
    std::string id;
};

inline EngineConfig quietConfig(std::uint64_t seed = 1) {
    EngineConfig c;
    c.seed = seed;
    c.echoLog = false;
    c.keptLogLines = 1000;  // the test reads the log
    return c;
}

}  // namespace st::test
