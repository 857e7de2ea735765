#include "ConsoleInput.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "Main/StartUp/Boot.h"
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

ConsoleInput::ConsoleInput(engine::Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)) {
    if (options_.editsLines) {
        keyByKey_.emplace();
        lines_ = TypedLines(keyByKey_->keys());
    }
    reader_ = std::thread([this] { readLines(); });
}

ConsoleInput::~ConsoleInput() {
    stop_ = true;
    reader_.join();
}

std::string ConsoleInput::typed() const {
    std::lock_guard lock(linesMutex_);
    return lines_.typed();
}

void ConsoleInput::readLines() {
    char buffer[256];
    while (!stop_) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 100) <= 0) continue;
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        std::vector<std::string> complete;
        bool endKey = false;
        {
            std::lock_guard lock(linesMutex_);
            complete =
                n > 0 ? lines_.feed(std::string_view(buffer, static_cast<std::size_t>(n))) : lines_.finish();
            endKey = n > 0 && lines_.ended();
        }
        for (const std::string& line : complete)
            send(line);
        if (n <= 0 || endKey) return end();
    }
}

void ConsoleInput::send(const std::string& line) {
    if (options_.lineRead) options_.lineRead(line);
    engine_.post([this, line] { execute(engine_, line); });
}

// Posted after the last lines, so that they are carried out before the input counts as ended.
void ConsoleInput::end() {
    engine_.post([this] {
        ended_ = true;
        if (options_.tellsEnd) engine::log::info("player: end of input");
    });
}

std::string ConsoleInput::waitingForAnswer(engine::Engine& engine) {
    const StatusView view = readStatusView(engine);
    if (!view.boxes.empty()) return "the box \"" + view.boxes.back().text + "\"";
    if (!view.dialogs.empty()) return "the dialog \"" + view.dialogs.back().title + "\"";
    return {};
}

void ConsoleInput::execute(engine::Engine& engine, const std::string& line) {
    if (line == "quit") {
        const Boot* boot = Boot::TryGetInstance();
        engine::log::info(boot && boot->HotUpdateAssembly()
                              ? "player: quit by the user"
                              : "player: quit by the user before the game code ran");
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
