#include "platform/respkg/FileStore.h"

#include <utility>

namespace respkg {
namespace fs = std::filesystem;

FileStore::FileStore() : thread_([this] { run(); }) {}

FileStore::~FileStore() {
    std::deque<Move> dropped;
    {
        std::lock_guard lock(movesMutex_);
        stop_ = true;
        dropped.swap(waiting_);
    }
    movesWaiting_.notify_all();
    thread_.join();
    std::error_code ignored;
    for (const auto& move : dropped)
        fs::remove(move.from, ignored);
}

void FileStore::submit(std::uint64_t id, fs::path from, fs::path to, std::uint64_t size) {
    {
        std::lock_guard lock(movesMutex_);
        waiting_.push_back({id, std::move(from), std::move(to), size});
    }
    movesWaiting_.notify_one();
}

std::vector<FileStore::Done> FileStore::takeDone() {
    std::lock_guard lock(movesMutex_);
    return std::exchange(done_, {});
}

void FileStore::run() {
    std::unique_lock lock(movesMutex_);
    while (true) {
        movesWaiting_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (stop_) return;
        Move move = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        Done done{move.id, store(move)};
        lock.lock();
        done_.push_back(std::move(done));
    }
}

Failure FileStore::store(const Move& move) {
    std::error_code error;
    Failure fault;
    if (fs::file_size(move.from, error) != move.size || error) {
        fault = "size mismatch on disk";
    } else {
        fs::create_directories(move.to.parent_path(), error);
        if (!error) fs::rename(move.from, move.to, error);
        if (error) fault = "cannot store " + move.to.string() + ": " + error.message();
    }
    if (fault) fs::remove(move.from, error);
    return fault;
}

} // namespace respkg
