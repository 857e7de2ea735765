#include "Main/StartUp/PatchLogic/FsmNode/FsmNode.h"

#include <exception>

#include "platform/engine/Log.h"

namespace fsmnode {
namespace {

// The relay's frame: empty body, so resuming it runs return_void at once and then releases the frame.
class Relay {
public:
    struct promise_type {
        std::coroutine_handle<> step;
        std::shared_ptr<const bool> alive;

        ~promise_type() {
            if (step) step.destroy();
        }
        Relay get_return_object() { return Relay{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {
            if (*alive) std::exchange(step, {}).resume();
        }
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

Relay makeRelay() {
    co_return;
}

} // namespace

std::coroutine_handle<> relayTo(std::coroutine_handle<> step, std::shared_ptr<const bool> alive) {
    auto relay = makeRelay().handle;
    relay.promise().step = step;
    relay.promise().alive = std::move(alive);
    return relay;
}

} // namespace fsmnode

std::string FsmNodeBase::ReportMissing(std::string_view key) {
    std::string text = "blackboard value '" + std::string(key) + "' is not set";
    engine::log::warning(text);
    return text;
}
