// The thread between the network thread and the HTTP client: it takes every ended transfer from the
// network thread the moment it ends, renames the checked body files that have a place to go (the
// transfer's storeAs) into it, and hands the results on, so that a rename (and the folder lock it takes)
// never holds a frame and a stored file is ready by the next frame.
// Threads: expect(), forget(), takeFinished() and waitForFinished() are called by the owner's thread
// (HttpClient, on the main thread); the store's thread takes the network thread's results. Destroy the store
// before its network thread; the results it holds are dropped, their files removed.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/respkg/NetworkThread.h"

namespace respkg {

class FileStore {
public:
    explicit FileStore(NetworkThread& network);
    ~FileStore();
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    // Call before the transfer is submitted: once its body passed its checks, the file is renamed onto
    // `place`; when that fails, the result's error says why and the file is removed.
    void expect(TransferId id, std::filesystem::path place);
    // Drops the place of a cancelled transfer.
    void forget(TransferId id);
    // The transfers ended since the last call, their files stored.
    std::vector<NetworkThread::Finished> takeFinished() { return finished_.take(); }
    // Blocks up to `maxMilliseconds` until a transfer has ended and been handed on.
    void waitForFinished(int maxMilliseconds) { finished_.waitFor(maxMilliseconds); }

private:
    void run();
    std::optional<std::filesystem::path> placeOf(TransferId id);
    static void store(NetworkThread::Finished& finished, const std::filesystem::path& place);

    NetworkThread& network_;
    std::atomic<bool> stop_{false};

    std::mutex placesMutex_;
    std::map<TransferId, std::filesystem::path> places_;

    EndedTransfers finished_;

    std::thread thread_; // last: starts after every member above exists
};

} // namespace respkg
