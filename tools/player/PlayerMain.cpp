// The player executable: creates the engine on the steady clock, builds the first scene and runs the
// frame loop at 60 frames a second until the application quits or the frame limit is reached.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "ConsoleInput.h"
#include "Main/Support/MessageBox.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

// The sample first scene: shows a dialog, answers it from a routine a second later, then quits.
class DialogSample : public engine::Component {
public:
    void onStart() override { startRoutine(run()); }

private:
    engine::Routine run() {
        auto box = MessageBox::Show("Quellhaven", "The frame loop is running.");
        box->onComplete = [](MessageBox::EventId id) {
            engine::log::info(id == MessageBox::EventId::Ok ? "dialog answered: OK" : "dialog answered: No");
        };
        co_await engine::realSeconds(1.0);
        box->dialogObject->getComponentInChild<engine::Button>("Buttons/Ok")->press();
        co_await box;
        engine::log::info("routine resumed after the answer, isOk=" +
                          std::string(box->isOk() ? "true" : "false"));
        engine::Engine::current().application().quit();
    }
};

} // namespace

int main(int argc, char** argv) {
    const long long frameLimit = argc > 1 ? std::atoll(argv[1]) : 600;
    engine::EngineSettings settings;
    settings.builtinRoot = QH_BUILTIN_DIR;
    engine::Engine engine(settings);
    engine::SceneObject::create("Sample")->addComponent<DialogSample>();
    ConsoleInput input(engine);

    const auto frameTime = std::chrono::microseconds(1'000'000 / 60);
    auto next = std::chrono::steady_clock::now();
    while (!engine.application().quitRequested() && engine.frameLoop().frameCount() < frameLimit) {
        engine.frameLoop().step();
        next += frameTime;
        std::this_thread::sleep_until(next);
    }
    engine::log::info("frames run: " + std::to_string(engine.frameLoop().frameCount()));
    engine.shutdown();
    return engine.application().quitRequested() ? EXIT_SUCCESS : EXIT_FAILURE;
}
