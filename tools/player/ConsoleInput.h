// The player's input: lines typed on standard input, read on a thread of their own and carried out on the
// main thread. An empty line (Enter) presses the front box's OK button, or, with no box shown, the front
// dialog's OK; "y" and "n" answer the front dialog; "press <path>" clicks the button on the shown object
// at <path> (as the status area prints it, e.g. "Canvas/PatchWindow/UIWindow/MessgeBox/btn_ok"); "quit"
// asks the application to quit. `lineRead` (optional) hears each line on the reader thread as it arrives.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace engine {
class Engine;
}

class ConsoleInput {
public:
    explicit ConsoleInput(engine::Engine& engine, std::function<void(const std::string&)> lineRead = {});
    ~ConsoleInput();
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;

    // Main thread: carries out one command line.
    static void execute(engine::Engine& engine, const std::string& line);

private:
    void readLines();

    engine::Engine& engine_;
    std::function<void(const std::string&)> lineRead_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};
