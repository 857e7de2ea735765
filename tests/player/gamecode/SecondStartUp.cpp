// Game code for the player's process tests: the hot-update scene's entry component runs the start-up
// sequence a second time, as game code may, then quits after its frames.
#include <string>
#include <string_view>

#include "Main/StartUp/Boot.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/Wait.h"

namespace {

class SecondStartUp : public engine::Component {
public:
    std::string greeting;
    int quitAfterFrames = 0;

protected:
    void onStart() override {
        engine::log::info("game code: starting the start-up sequence again");
        Boot::Instance()->CheckUpdate();
        startRoutine(QuitLater());
    }

private:
    engine::Routine QuitLater() {
        for (int i = 0; i < quitAfterFrames; ++i)
            co_await engine::nextFrame();
        engine::log::info("game code: still running, quitting");
        engine::Engine::current().application().quit();
    }
};

} // namespace

extern "C" void quellhaven_assembly_main(engine::ComponentRegistry& components) {
    components.add<SecondStartUp>("HotUpdateMain")
        .field("greeting", &SecondStartUp::greeting)
        .field("quitAfterFrames", &SecondStartUp::quitAfterFrames);
}
