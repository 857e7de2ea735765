#include "Main/StartUp/LogoController.h"

#include <string>

#include "Main/StartUp/Boot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

int LogoController::CappedWidth(int width, int height) {
    if (height <= MaxScreenHeight) return width;
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    const float scaled = ratio * static_cast<float>(MaxScreenHeight);
    return static_cast<int>(scaled);
}

void LogoController::onCreate() {
    auto& application = engine::Engine::current().application();
    const int height = application.screenHeight();
    if (height > MaxScreenHeight)
        application.setResolution(CappedWidth(application.screenWidth(), height), MaxScreenHeight, true);
    if (LogoAnim) LogoAnim->setActive(false);
}

void LogoController::onStart() {
    _isDone = false;
    startRoutine(LoadSceneAsync());
}

void LogoController::FadeToBlack() {
    _isDone = true;
}

void LogoController::LogoInitDone() {
    _isDone = true;
}

engine::Routine LogoController::LogoAnimator() {
    if (LogoAnim) LogoAnim->setActive(true);
    co_await engine::seconds(3.0);
    _isDone = true;
}

engine::Routine LogoController::LoadSceneAsync() {
    co_await engine::nextFrame();
    Boot* boot = Boot::Instance();
    if (!boot) {
        engine::log::error("LogoController: the start-up driver is gone; the start-up sequence does not run");
        co_return;
    }
    boot->CheckUpdate();
    engine::log::info("UpDateManager LoadDone");
}

const std::vector<engine::NamedRoutine>& LogoController::routineTable() const {
    static const std::vector<engine::NamedRoutine> table = {
        engine::routineEntry("LogoAnimator", &LogoController::LogoAnimator),
        engine::routineEntry("LoadSceneAsync", &LogoController::LoadSceneAsync)};
    return table;
}

const std::vector<engine::NamedOperation>& LogoController::operationTable() const {
    static const std::vector<engine::NamedOperation> table = {
        engine::operationEntry("FadeToBlack", &LogoController::FadeToBlack),
        engine::operationEntry("LogoInitDone", &LogoController::LogoInitDone)};
    return table;
}

void LogoController::Register(engine::ComponentRegistry& components) {
    components.add<LogoController>(std::string(TypeName)).field("LogoAnim", &LogoController::LogoAnim);
}
