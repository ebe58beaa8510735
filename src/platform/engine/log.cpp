/*
 * Passes each line through the stamp, the stderr echo and the listener, then into a bounded deque.
 * Reading back goes through lines(), which refuses when nothing is being kept.
 */
#include "platform/engine/log.h"

#include <cstdio>
#include <stdexcept>

namespace st {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::write(LogLevel level, const std::string& text) {
    LogLine line{level, text, 0, 0};
    // Stamping comes first so that the listener and the kept copy both carry the time.
    if (stamp_) stamp_(line);
    if (echo_ && level >= minEcho_) std::fprintf(stderr, "[%s] %s\n", toString(level), text.c_str());
    if (listener_) listener_(line);
    // Without this return, a limit of 0 would match the empty deque below and pop from it.
    if (maxLines_ == 0) return;
    if (lines_.size() == maxLines_) {
        lines_.pop_front();
        ++dropped_;
    }
    lines_.push_back(std::move(line));
}

void Log::keepLines(std::size_t maxLines) {
    maxLines_ = maxLines;
    // Lowering the limit from 5 to 3 with 5 lines kept drops the 2 oldest.
    while (lines_.size() > maxLines_) {
        lines_.pop_front();
        ++dropped_;
    }
}

const std::deque<LogLine>& Log::lines() const {
    if (maxLines_ == 0)
        throw std::logic_error("the log keeps no lines: set EngineConfig::keptLogLines (or call keepLines)");
    return lines_;
}

bool Log::contains(const std::string& fragment) const {
    return count(fragment) > 0;
}

int Log::count(const std::string& fragment) const {
    int n = 0;
    // Counts matching lines, not occurrences within a line.
    for (const auto& l : lines())
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace st
