#include "platform/respkg/HttpClient.h"

#include "platform/respkg/FileStore.h"
#include "platform/respkg/NetworkThread.h"

namespace respkg {

HttpClient::HttpClient(HttpSettings settings)
    : thread_(std::make_unique<NetworkThread>(std::move(settings))), store_(std::make_unique<FileStore>()) {}

HttpClient::~HttpClient() = default;

TransferId HttpClient::start(HttpRequest request, std::function<void(HttpResult&&)> done) {
    const TransferId id = nextId_++;
    auto received = std::make_shared<std::atomic<std::uint64_t>>(0);
    callbacks_.emplace(id, Pending{std::move(done), received, request.toFile, request.storeAs, std::nullopt});
    thread_->submit(id, std::move(request), std::move(received));
    return id;
}

void HttpClient::cancel(TransferId id) {
    if (callbacks_.erase(id) == 0) return;
    thread_->cancel(id);
}

void HttpClient::haltQueue(QueueId queue) {
    thread_->halt(queue);
}

void HttpClient::pump() {
    for (auto& finished : thread_->takeFinished()) {
        auto it = callbacks_.find(finished.id);
        if (it == callbacks_.end()) {
            // Cancelled after it ended: nobody takes its file.
            std::error_code ignored;
            if (finished.file) std::filesystem::remove(*finished.file, ignored);
            continue;
        }
        Pending& pending = it->second;
        if (!finished.result.error && pending.storeAs && pending.file) {
            store_->submit(finished.id, *pending.file, *pending.storeAs, finished.result.bytes);
            pending.result = std::move(finished.result);
            continue;
        }
        auto done = std::move(pending.done);
        callbacks_.erase(it);
        if (done) done(std::move(finished.result));
    }
    takeStored();
}

void HttpClient::takeStored() {
    for (auto& stored : store_->takeDone()) {
        auto it = callbacks_.find(stored.id);
        if (it == callbacks_.end()) continue; // cancelled while stored: the checked file stays
        auto done = std::move(it->second.done);
        HttpResult result = std::move(*it->second.result);
        callbacks_.erase(it);
        if (stored.error) result.error = std::move(stored.error);
        if (done) done(std::move(result));
    }
}

void HttpClient::wait(int maxMilliseconds) {
    thread_->waitForFinished(maxMilliseconds);
}

std::uint64_t HttpClient::receivedBytes(TransferId id) const {
    auto it = callbacks_.find(id);
    return it == callbacks_.end() ? 0 : it->second.received->load(std::memory_order_relaxed);
}

} // namespace respkg
