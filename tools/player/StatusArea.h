// The player's terminal: the scrolling engine log ("[info] text" to the output, other levels to the error
// stream) with the status area below it. On a terminal the area is redrawn in place (plain ANSI escape
// sequences) whenever it or the log changes; otherwise each new line of the area is written once as
// "[screen] line", so logs and tests read the same facts. Installs itself as the engine's log sink for its
// lifetime. Main thread only, except inputEchoed.
#pragma once

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

class StatusArea : public engine::LogSink {
public:
    struct Terminal {
        bool inPlace = false;     // redraw in place: the output is a terminal
        int columns = 80;         // its width; area lines are cut to fit, so each takes one row: a box or
                                  // dialog line loses the end of its text, never its keys
        bool echoesInput = false; // typed lines appear below the area (the input is the same terminal)
    };
    // What standard output and input are.
    static Terminal detect();
    // The width of the terminal on standard output now; 0 when it is not a terminal.
    static int columnsNow();

    StatusArea(Terminal terminal, std::ostream& out, std::ostream& err);
    StatusArea(const StatusArea&) = delete;
    StatusArea& operator=(const StatusArea&) = delete;

    void write(const engine::LogEntry& entry) override;
    void show(std::vector<std::string> lines);
    // The terminal's width changed: the area now on it is taken away by the rows its lines take at the new
    // width (the terminal re-wraps them), and lines are cut to the new width from the next redraw.
    void setColumns(int columns);
    // The line being typed and not yet sent, kept visible on the row below the area (on a terminal whose
    // input the player reads key by key).
    void showTyped(const std::string& typed);
    // A line typed on the terminal was echoed below the area; the next redraw takes it away too. Any
    // thread: the input's reader calls it as soon as it has read the line.
    void inputEchoed(const std::string& line);

private:
    void erase();
    void draw();

    Terminal terminal_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<std::string> lines_;
    std::vector<std::string> drawn_;         // the area's lines now on the terminal, as cut
    std::string typed_;                      // the line being typed
    std::string typedDrawn_;                 // its end as drawn below the area, the cursor after it
    std::atomic<std::size_t> echoedRows_{0}; // rows of typed input echoed below it since
    engine::ScopedLogSink installed_;
};
