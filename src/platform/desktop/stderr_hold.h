#pragma once
// Holds back what libraries print to standard error while they probe for
// devices (display servers, sound cards). When the probe fails we say what
// happened in one line of our own and drop their noise; when it works the
// held text is passed on unchanged.
#include <cstdio>

namespace st {

class StderrHold {
public:
    StderrHold();
    ~StderrHold();  // passes the text on unless dropped
    StderrHold(const StderrHold&) = delete;
    StderrHold& operator=(const StderrHold&) = delete;

    void passOn() { release(true); }
    void drop() { release(false); }

private:
    void release(bool replay);
    std::FILE* held_ = nullptr;
    int saved_ = -1;
};

}  // namespace st
