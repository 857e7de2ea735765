// Work that runs on a thread of its own while the frame loop goes on; the main thread asks ready() once a
// frame and takes the result there. The work must touch no main-thread state (give it copies or immutable
// shared data). Destroying a job waits for its work to end.
#pragma once

#include <chrono>
#include <functional>
#include <future>

namespace respkg {

template <class Result>
class BackgroundJob {
public:
    explicit BackgroundJob(std::function<Result()> work)
        : future_(std::async(std::launch::async, std::move(work))) {}

    bool ready() const { return future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    // The result, waiting for it when the work is still running; rethrows what the work threw. Once only.
    Result take() { return future_.get(); }

private:
    std::future<Result> future_;
};

// A shared result that is ready at once, for the places that hold either a job's future or a value made
// on the spot.
template <class Result>
std::shared_future<Result> readyFuture(Result value) {
    std::promise<Result> promise;
    promise.set_value(std::move(value));
    return promise.get_future().share();
}

} // namespace respkg
