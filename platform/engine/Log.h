// The engine log: info, warning, error and exception entries through one sink.
// Main thread only. The player writes to the terminal; tests capture entries and assert on them.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& entry) = 0;
};

// Writes "[info] text" lines: info to stdout, the other levels to stderr.
class TerminalLogSink : public LogSink {
public:
    void write(const LogEntry& entry) override;
};

// Keeps every entry in order; what tests assert on.
class CapturingLogSink : public LogSink {
public:
    void write(const LogEntry& entry) override { entries.push_back(entry); }
    std::vector<std::string> texts() const;
    std::vector<std::string> texts(LogLevel level) const;
    bool contains(std::string_view text) const;
    void clear() { entries.clear(); }

    std::vector<LogEntry> entries;
};

namespace log {
void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
// An exception entry: the exception's type-independent message.
void exception(std::string_view text);
void exception(const std::exception_ptr& error);

// The sink entries go to; the terminal when none is installed.
LogSink& sink();
} // namespace log

// Installs a sink for its lifetime and restores the previous one after.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink& sink);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink* previous_;
};

std::string_view levelName(LogLevel level);

} // namespace engine
