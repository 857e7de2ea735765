#include "platform/engine/Task.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine::detail {

void resumeOnMainThread(std::coroutine_handle<> coroutine) {
    if (Engine::exists())
        Engine::current().post([coroutine] { coroutine.resume(); });
    else
        coroutine.resume();
}

void resumeInNextFrame(std::coroutine_handle<> coroutine) {
    if (Engine::exists())
        Engine::current().frameLoop().resumeNextFrame(coroutine);
    else
        coroutine.resume();
}

void logUnobserved(const std::exception_ptr& error) {
    log::exception(error);
}

} // namespace engine::detail
