#include "platform/engine/log.h"

#include <cstdio>

namespace st {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, const std::string& text) {
    LogLine line{level, text, 0, 0};
    if (stamp_) stamp_(line);
    if (echo_ && level >= minEcho_) std::fprintf(stderr, "[%s] %s\n", toString(level), text.c_str());
    lines_.push_back(std::move(line));
}

bool Log::contains(const std::string& fragment) const { return count(fragment) > 0; }

int Log::count(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace st
