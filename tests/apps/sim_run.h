#pragma once
// Runs the headless runner as a separate process with an optional input
// script and splits what it printed: the label texts (when asked for, just
// before the last line), the final preferences (the last line), and the
// scenes it went through.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace st::test {

struct SimRun {
    int exitCode = -1;
    std::string all;
    nlohmann::json labels;
    nlohmann::json prefs;
    bool labelsBeforePrefs = false;
    std::vector<std::string> scenes;  // each scene that became active, in order
};

inline SimRun runSimScene(const std::string& scene, const std::string& args, const std::string& script = "") {
    static int n = 0;
    std::string cmd = std::string(SIM_BINARY) + " --scene '" + scene + "' " + args;
    std::filesystem::path file;
    if (!script.empty()) {
        file = std::filesystem::temp_directory_path() /
               ("simrun-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + ".txt");
        std::ofstream(file) << script;
        cmd += " --script " + file.string();
    }
    SimRun r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    char buf[8192];
    while (p && fgets(buf, sizeof buf, p)) r.all += buf;
    int status = p ? pclose(p) : -1;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!file.empty()) std::filesystem::remove(file);
    std::vector<std::string> lines;
    std::istringstream in(r.all);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.empty()) return r;
    for (const std::string& line : lines) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("scene")) r.scenes.push_back(j["scene"]);
    }
    r.prefs = nlohmann::json::parse(lines.back(), nullptr, false).value("prefs", nlohmann::json());
    if (lines.size() >= 2) {
        auto before = nlohmann::json::parse(lines[lines.size() - 2], nullptr, false);
        r.labelsBeforePrefs = before.is_object() && before.contains("labels");
        if (r.labelsBeforePrefs) r.labels = before["labels"];
    }
    return r;
}

}  // namespace st::test
