#include "ConsoleInput.h"

#include <poll.h>
#include <unistd.h>

#include "StatusView.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ShownObjectPath.h"

namespace {

void press(engine::Engine& engine, const std::string& path) {
    engine::SceneObject* object = engine::findShownObject(engine.scenes(), path);
    auto* button = object ? object->getComponent<engine::Button>() : nullptr;
    if (!button || !button->press()) engine::log::warning("no active button at " + path);
}

// The "press" path that an Enter, "y" or "n" line stands for; empty when nothing on screen takes it.
std::string answerPath(engine::Engine& engine, const std::string& line) {
    const StatusView view = readStatusView(engine);
    if (line.empty() && !view.boxes.empty()) return view.boxes.back().okPath;
    if (view.dialogs.empty()) return {};
    return line == "n" ? view.dialogs.back().noPath : view.dialogs.back().okPath;
}

} // namespace

ConsoleInput::ConsoleInput(engine::Engine& engine, std::function<void(const std::string&)> lineRead)
    : engine_(engine), lineRead_(std::move(lineRead)), reader_([this] { readLines(); }) {}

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
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (lineRead_) lineRead_(line);
            engine_.post([this, line] { execute(engine_, line); });
        }
    }
}

void ConsoleInput::execute(engine::Engine& engine, const std::string& line) {
    if (line == "quit") {
        engine.application().quit();
        return;
    }
    if (line.empty() || line == "y" || line == "n") {
        const std::string path = answerPath(engine, line);
        if (path.empty())
            engine::log::warning(line.empty() ? "nothing on screen to answer"
                                              : "no dialog on screen to answer");
        else
            press(engine, path);
        return;
    }
    const std::string pressCommand = "press ";
    if (line.rfind(pressCommand, 0) != 0) {
        engine::log::warning("unknown command: " + line);
        return;
    }
    press(engine, line.substr(pressCommand.size()));
}
