/*
 * Turns each log call into a LogEntry with its own copy of the text and hands it to the current
 * sink. The log functions share one write helper and the currentSink pointer, which starts at the
 * terminal sink. ScopedLogSink swaps that pointer and later puts the old one back, so nested
 * scopes must end in the reverse order of their start.
 */
#include "platform/engine/Log.h"

#include <iostream>

namespace engine {
namespace {

TerminalLogSink terminalSink;
// The engine log is process-wide, like the terminal it stands for; main thread only.
LogSink* currentSink = &terminalSink;

void write(LogLevel level, std::string_view text) {
    currentSink->write(LogEntry{level, std::string(text)});
}

} // namespace

std::string_view levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Exception:
        return "exception";
    }
    // Reached only by a value outside the four enumerators, such as one made by a cast.
    return "?";
}

void TerminalLogSink::write(const LogEntry& entry) {
    auto& out = entry.level == LogLevel::Info ? std::cout : std::cerr;
    // std::endl flushes, so the line is out even if the process dies right after.
    out << '[' << levelName(entry.level) << "] " << entry.text << std::endl;
}

std::vector<std::string> CapturingLogSink::texts() const {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.text);
    return out;
}

std::vector<std::string> CapturingLogSink::texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : entries)
        if (e.level == level) out.push_back(e.text);
    return out;
}

// An empty `text` matches as soon as there is one entry.
bool CapturingLogSink::contains(std::string_view text) const {
    for (const auto& e : entries)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

namespace log {
void info(std::string_view text) {
    write(LogLevel::Info, text);
}
void warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void error(std::string_view text) {
    write(LogLevel::Error, text);
}
void exception(std::string_view text) {
    write(LogLevel::Exception, text);
}
void exception(const std::exception_ptr& error) {
    try {
        // Rethrowing gives access to the stored exception's type; `error` must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        write(LogLevel::Exception, e.what());
    } catch (...) {
        // A thrown value not derived from std::exception, such as an int, carries no message.
        write(LogLevel::Exception, "unknown exception");
    }
}
LogSink& sink() {
    return *currentSink;
}
} // namespace log

ScopedLogSink::ScopedLogSink(LogSink& sink) : previous_(currentSink) {
    // Kept by address, so `sink` must outlive this scope.
    currentSink = &sink;
}
ScopedLogSink::~ScopedLogSink() {
    currentSink = previous_;
}

} // namespace engine
