#pragma once
// Leveled log lines: written to stderr (unless muted), handed to a listener
// if one is set (the headless runner prints them), and kept only where a test
// asks for it, up to a limit (the oldest go first).
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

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

    // Keeps the last `maxLines` lines for reading back; 0 keeps none.
    void keepLines(std::size_t maxLines);
    // Reading kept lines from a log that keeps none is a mistake in the
    // caller, so these throw std::logic_error rather than answer "nothing".
    const std::deque<LogLine>& lines() const;
    bool contains(const std::string& fragment) const;
    int count(const std::string& fragment) const;
    void clear() { lines_.clear(); }
    // Lines that went past the limit since keeping began.
    std::size_t droppedLines() const { return dropped_; }

    void setListener(std::function<void(const LogLine&)> listener) { listener_ = std::move(listener); }
    void setEchoToStderr(bool on) { echo_ = on; }
    void setMinimumEchoLevel(LogLevel level) { minEcho_ = level; }
    // The engine tells the log what time it is, so each line carries it.
    void setStamp(std::function<void(LogLine&)> stamp) { stamp_ = std::move(stamp); }

private:
    std::deque<LogLine> lines_;
    std::size_t maxLines_ = 0;
    std::size_t dropped_ = 0;
    bool echo_ = true;
    LogLevel minEcho_ = LogLevel::Info;
    std::function<void(LogLine&)> stamp_;
    std::function<void(const LogLine&)> listener_;
};

const char* toString(LogLevel level);

}  // namespace st
