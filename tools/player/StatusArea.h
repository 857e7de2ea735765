// The player's terminal: the scrolling engine log with the status area below it. On a terminal the area
// is redrawn in place (plain ANSI escape sequences) whenever it or the log changes; otherwise each new
// line of the area is written once as "[screen] line", so logs and tests read the same facts. Installs
// itself as the engine's log sink for its lifetime. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Log.h"

class StatusArea : public engine::LogSink {
public:
    // `inPlace`: redraw on a terminal of `columns` columns (lines are cut to fit).
    StatusArea(bool inPlace, int columns);
    ~StatusArea() override;
    StatusArea(const StatusArea&) = delete;
    StatusArea& operator=(const StatusArea&) = delete;

    // Whether standard output is a terminal that takes escape sequences, and its width.
    static bool stdoutIsTerminal();
    static int terminalColumns();

    void write(const engine::LogEntry& entry) override;
    void show(std::vector<std::string> lines);

private:
    void erase();
    void draw();

    bool inPlace_;
    int columns_;
    std::vector<std::string> lines_;
    std::size_t drawn_ = 0; // lines of the area now on the terminal
    engine::TerminalLogSink terminal_;
    engine::ScopedLogSink installed_;
};
