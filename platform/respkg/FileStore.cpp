#include "platform/respkg/FileStore.h"

#include <utility>

namespace respkg {
namespace fs = std::filesystem;

namespace {

// How long the thread waits for the network thread before it looks whether it is to stop.
constexpr int pollMilliseconds = 20;

} // namespace

FileStore::FileStore(NetworkThread& network) : network_(network), thread_([this] { run(); }) {}

FileStore::~FileStore() {
    stop_ = true;
    thread_.join();
}

void FileStore::expect(TransferId id, fs::path place) {
    std::lock_guard lock(placesMutex_);
    places_[id] = std::move(place);
}

void FileStore::forget(TransferId id) {
    std::lock_guard lock(placesMutex_);
    places_.erase(id);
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
        finished_.add(std::move(ended));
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
