#pragma once
// Leveled log lines: written to stderr (unless muted) and kept in a capture
// that tests and the headless runner read.
#include <functional>
#include <string>
#include <vector>

namespace st {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
    double gameTime = 0;
    long frame = 0;
};

class Log {
public:
    void debug(const std::string& text) { write(LogLevel::Debug, text); }
    void info(const std::string& text) { write(LogLevel::Info, text); }
    void warning(const std::string& text) { write(LogLevel::Warning, text); }
    void error(const std::string& text) { write(LogLevel::Error, text); }
    void write(LogLevel level, const std::string& text);

    const std::vector<LogLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    bool contains(const std::string& fragment) const;
    int count(const std::string& fragment) const;

    void setEchoToStderr(bool on) { echo_ = on; }
    void setMinimumEchoLevel(LogLevel level) { minEcho_ = level; }
    // The engine tells the log what time it is, so each line carries it.
    void setStamp(std::function<void(LogLine&)> stamp) { stamp_ = std::move(stamp); }

private:
    std::vector<LogLine> lines_;
    bool echo_ = true;
    LogLevel minEcho_ = LogLevel::Info;
    std::function<void(LogLine&)> stamp_;
};

const char* toString(LogLevel level);

}  // namespace st
