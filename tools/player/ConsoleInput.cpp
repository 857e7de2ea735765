#include "ConsoleInput.h"

#include <poll.h>
#include <unistd.h>

#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

engine::SceneObject* findByPath(engine::Engine& engine, const std::string& path) {
    auto slash = path.find('/');
    engine::SceneObject* root = engine.scenes().findObject(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    return root->find(path.substr(slash + 1));
}

} // namespace

ConsoleInput::ConsoleInput(engine::Engine& engine) : engine_(engine), reader_([this] { readLines(); }) {}

ConsoleInput::~ConsoleInput() {
    stop_ = true;
    reader_.join();
}

void ConsoleInput::readLines() {
    std::string pending;
    char buffer[256];
    while (!stop_) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 100) <= 0) continue;
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) return; // end of input
        pending.append(buffer, static_cast<std::size_t>(n));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            engine_.post([this, line] { execute(engine_, line); });
        }
    }
}

void ConsoleInput::execute(engine::Engine& engine, const std::string& line) {
    if (line == "quit") {
        engine.application().quit();
        return;
    }
    const std::string press = "press ";
    if (line.rfind(press, 0) != 0) {
        engine::log::warning("unknown command: " + line);
        return;
    }
    std::string path = line.substr(press.size());
    engine::SceneObject* object = findByPath(engine, path);
    auto* button = object ? object->getComponent<engine::Button>() : nullptr;
    if (!button || !button->press()) engine::log::warning("no active button at " + path);
}
