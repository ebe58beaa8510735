#pragma once
// Collects the lines a store reports, for tests to count and read.
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace st::test {

class ErrorLines {
public:
    // The reporter shares the list, so it may outlive this object inside a store.
    ErrorReporter reporter() const {
        return [lines = lines_](const std::string& line) { lines->push_back(line); };
    }
    const std::vector<std::string>& lines() const { return *lines_; }
    std::size_t size() const { return lines_->size(); }
    void clear() { lines_->clear(); }

private:
    std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace st::test
