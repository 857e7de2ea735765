// Ended transfers handed from the thread that ends them to the thread that takes them: added in batches,
// taken all at once, waited for with a time limit. The body files of results nobody took are removed with
// it. Any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/respkg/HttpClient.h"

namespace respkg {

struct EndedTransfer {
    TransferId id = 0;
    HttpResult result;
    std::optional<std::filesystem::path> file; // the body file, when the request named one
};

class EndedTransfers {
public:
    EndedTransfers() = default;
    ~EndedTransfers() {
        std::error_code ignored;
        for (const auto& ended : ended_)
            if (ended.file) std::filesystem::remove(*ended.file, ignored);
    }
    EndedTransfers(const EndedTransfers&) = delete;
    EndedTransfers& operator=(const EndedTransfers&) = delete;

    void add(std::vector<EndedTransfer> batch) {
        {
            std::lock_guard lock(mutex_);
            for (auto& ended : batch)
                ended_.push_back(std::move(ended));
        }
        ready_.notify_all();
    }
    // The transfers added since the last call.
    std::vector<EndedTransfer> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(ended_, {});
    }
    // Blocks up to `maxMilliseconds` until a transfer has been added.
    void waitFor(int maxMilliseconds) {
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, std::chrono::milliseconds(maxMilliseconds), [this] { return !ended_.empty(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<EndedTransfer> ended_; // guarded by mutex_
};

} // namespace respkg
