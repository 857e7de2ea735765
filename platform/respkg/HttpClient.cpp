#include "platform/respkg/HttpClient.h"

#include "platform/respkg/FileStore.h"
#include "platform/respkg/NetworkThread.h"

namespace respkg {

HttpClient::HttpClient(HttpSettings settings)
    : thread_(std::make_unique<NetworkThread>(std::move(settings))),
      store_(std::make_unique<FileStore>(*thread_)) {}

HttpClient::~HttpClient() = default;

TransferId HttpClient::start(HttpRequest request, std::function<void(HttpResult&&)> done) {
    const TransferId id = nextId_++;
    auto received = std::make_shared<std::atomic<std::uint64_t>>(0);
    callbacks_.emplace(id, Pending{std::move(done), received});
    if (request.toFile && request.storeAs) store_->expect(id, *request.storeAs);
    thread_->submit(id, std::move(request), std::move(received));
    return id;
}

void HttpClient::cancel(TransferId id) {
    if (callbacks_.erase(id) == 0) return;
    store_->forget(id);
    thread_->cancel(id);
}

void HttpClient::haltQueue(QueueId queue) {
    thread_->halt(queue);
}

void HttpClient::pump() {
    for (auto& finished : store_->takeFinished()) {
        auto it = callbacks_.find(finished.id);
        if (it == callbacks_.end()) {
            // Cancelled after it ended: nobody takes its file.
            std::error_code ignored;
            if (finished.file) std::filesystem::remove(*finished.file, ignored);
            continue;
        }
        auto done = std::move(it->second.done);
        callbacks_.erase(it);
        if (done) done(std::move(finished.result));
    }
}

void HttpClient::wait(int maxMilliseconds) {
    store_->waitForFinished(maxMilliseconds);
}

std::uint64_t HttpClient::receivedBytes(TransferId id) const {
    auto it = callbacks_.find(id);
    return it == callbacks_.end() ? 0 : it->second.received->load(std::memory_order_relaxed);
}

} // namespace respkg
