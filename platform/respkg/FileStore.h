// Moves checked files into place on a thread of its own, so that renames (and the folder locks they take)
// never hold a frame. submit() and takeDone() are called by the owner's thread (HttpClient, on the main
// thread); the moves run on the store's thread in the order submitted. Destroying the store drops the
// moves not yet made, removing their files, and waits for the one under way.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/respkg/Failure.h"

namespace respkg {

class FileStore {
public:
    struct Done {
        std::uint64_t id = 0;
        Failure error; // why the file was not stored (it is removed then); none when it was
    };

    FileStore();
    ~FileStore();
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    // Renames `from` onto `to`, making its folders, once `from` is checked to hold `size` bytes.
    void submit(std::uint64_t id, std::filesystem::path from, std::filesystem::path to, std::uint64_t size);
    // The moves ended since the last call.
    std::vector<Done> takeDone();

private:
    struct Move {
        std::uint64_t id = 0;
        std::filesystem::path from;
        std::filesystem::path to;
        std::uint64_t size = 0;
    };

    void run();
    static Failure store(const Move& move);

    // Moves to make and moves made, guarded by movesMutex_.
    std::mutex movesMutex_;
    std::condition_variable movesWaiting_;
    std::deque<Move> waiting_;
    std::vector<Done> done_;
    bool stop_ = false;

    std::thread thread_; // last: starts after every member above exists
};

} // namespace respkg
