// The player's input: lines typed on standard input, read on a thread of their own and carried out on the
// main thread. An empty line (Enter) presses the front box's OK button, or, with no box shown, the front
// dialog's OK; "y" and "n" answer the front dialog; "press <path>" clicks the button on the shown object
// at <path> (as the status area prints it, e.g. "Canvas/PatchWindow/UIWindow/MessgeBox/btn_ok"); "quit"
// asks the application to quit. At the end of input (Ctrl-D, or a pipe or file at its end) an unfinished
// line still counts, and nothing more is read.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "KeyByKeyTerminal.h"
#include "TypedLines.h"

namespace engine {
class Engine;
}

class ConsoleInput {
public:
    struct Options {
        // Standard input is the terminal of the status area: read it key by key and keep the line being
        // typed (typed()), for the area to draw.
        bool editsLines = false;
        // Logs once, on the main thread, that the input ended.
        bool tellsEnd = false;
        // Hears each line on the reader thread as it arrives (optional).
        std::function<void(const std::string&)> lineRead;
    };

    ConsoleInput(engine::Engine& engine, Options options);
    ~ConsoleInput();
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;

    // The line typed so far and not yet sent; empty unless lines are edited. Any thread.
    std::string typed() const;
    // No more input will be read, and every line read has been carried out. Any thread.
    bool ended() const { return ended_; }

    // Main thread: carries out one command line.
    static void execute(engine::Engine& engine, const std::string& line);
    // Main thread: what on screen waits for an answer (the front box or dialog, as the status area shows
    // it); empty when nothing does.
    static std::string waitingForAnswer(engine::Engine& engine);

private:
    void readLines();
    void send(const std::string& line);
    void end();

    engine::Engine& engine_;
    Options options_;
    std::optional<KeyByKeyTerminal> keyByKey_;
    mutable std::mutex linesMutex_;
    TypedLines lines_;
    std::atomic<bool> ended_{false};
    std::atomic<bool> stop_{false};
    std::thread reader_;
};
