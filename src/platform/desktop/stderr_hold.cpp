/*
 * Points the standard error descriptor at a temporary file and later puts the old one back,
 * copying the held text out if asked. A non-null held_ marks an active hold, so a second release,
 * such as the destructor's after drop, does nothing. If the setup fails, output simply goes on as
 * before.
 */
#include "platform/desktop/stderr_hold.h"

#include <unistd.h>

namespace st {

StderrHold::StderrHold() {
    std::fflush(stderr);
    held_ = std::tmpfile();
    if (!held_) return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(fileno(held_), STDERR_FILENO) < 0) {
        if (saved_ >= 0) close(saved_);
        saved_ = -1;
        std::fclose(held_);
        held_ = nullptr;
    }
}

StderrHold::~StderrHold() { release(true); }

void StderrHold::release(bool replay) {
    if (!held_) return;
    // Text still buffered in stdio must reach the file before the descriptor is switched back.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    if (replay) {
        std::rewind(held_);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, held_)) > 0) std::fwrite(buffer, 1, n, stderr);
        std::fflush(stderr);
    }
    std::fclose(held_);
    held_ = nullptr;
}

}  // namespace st
