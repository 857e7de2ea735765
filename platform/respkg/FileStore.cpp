#include "platform/respkg/FileStore.h"

#include <chrono>
#include <utility>

namespace respkg {
namespace fs = std::filesystem;

namespace {

// How long the thread waits for the network thread before it looks whether it is to stop.
constexpr int pollMilliseconds = 20;

void removeFileOf(const NetworkThread::Finished& finished) {
    std::error_code ignored;
    if (finished.file) fs::remove(*finished.file, ignored);
}

} // namespace

FileStore::FileStore(NetworkThread& network) : network_(network), thread_([this] { run(); }) {}

FileStore::~FileStore() {
    stop_ = true;
    thread_.join();
    for (const auto& finished : finished_)
        if (!finished.result.error) removeFileOf(finished);
}

void FileStore::expect(TransferId id, fs::path place) {
    std::lock_guard lock(placesMutex_);
    places_[id] = std::move(place);
}

void FileStore::forget(TransferId id) {
    std::lock_guard lock(placesMutex_);
    places_.erase(id);
}

std::vector<NetworkThread::Finished> FileStore::takeFinished() {
    std::lock_guard lock(finishedMutex_);
    return std::exchange(finished_, {});
}

void FileStore::waitForFinished(int maxMilliseconds) {
    std::unique_lock lock(finishedMutex_);
    finishedReady_.wait_for(lock, std::chrono::milliseconds(maxMilliseconds),
                            [this] { return !finished_.empty(); });
}

std::optional<fs::path> FileStore::placeOf(TransferId id) {
    std::lock_guard lock(placesMutex_);
    auto node = places_.extract(id);
    if (node.empty()) return std::nullopt;
    return std::move(node.mapped());
}

void FileStore::run() {
    while (!stop_) {
        network_.waitForFinished(pollMilliseconds);
        auto ended = network_.takeFinished();
        if (ended.empty()) continue;
        for (auto& finished : ended) {
            auto place = placeOf(finished.id);
            if (place && !finished.result.error && finished.file) store(finished, *place);
        }
        {
            std::lock_guard lock(finishedMutex_);
            for (auto& finished : ended)
                finished_.push_back(std::move(finished));
        }
        finishedReady_.notify_all();
    }
}

// Renames the checked body file onto `place`, making its folders; on failure the result fails and the
// file is removed.
void FileStore::store(NetworkThread::Finished& finished, const fs::path& place) {
    std::error_code error;
    const fs::path file = *finished.file;
    if (fs::file_size(file, error) != finished.result.bytes || error) {
        finished.result.error = "size mismatch on disk";
    } else {
        fs::create_directories(place.parent_path(), error);
        if (!error) fs::rename(file, place, error);
        if (error) finished.result.error = "cannot store " + place.string() + ": " + error.message();
    }
    if (finished.result.error) fs::remove(file, error);
    finished.file.reset(); // stored or removed: nobody owns a body file any more
}

} // namespace respkg
