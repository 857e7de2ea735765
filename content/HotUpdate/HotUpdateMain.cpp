#include "content/HotUpdate/HotUpdateMain.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

void HotUpdateMain::onStart() {
    engine::log::info("HotUpdateMain: game code running: " + greeting);
    if (quitAfterFrames > 0) startRoutine(QuitLater());
}

engine::Routine HotUpdateMain::QuitLater() {
    for (int i = 0; i < quitAfterFrames; ++i)
        co_await engine::nextFrame();
    engine::log::info("HotUpdateMain: done, quitting");
    engine::Engine::current().application().quit();
}
