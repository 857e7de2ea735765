// The player's input: lines typed on standard input, read on a thread of their own and handed to the
// main thread. "press <path>" clicks the button on the object at <path> (its first segment names a
// top-level object, e.g. "MessageBox/Buttons/Ok"); "quit" asks the application to quit.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace engine {
class Engine;
}

class ConsoleInput {
public:
    explicit ConsoleInput(engine::Engine& engine);
    ~ConsoleInput();
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;

    // Main thread: carries out one command line.
    static void execute(engine::Engine& engine, const std::string& line);

private:
    void readLines();

    engine::Engine& engine_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};
