// The resource server's answering threads: each accepted connection is answered on one thread for as long
// as it is kept alive. Threads are made only when every one made so far is busy, up to a most, and the
// thread that became idle last takes the next connection, so a server that answers a few clients at a time
// keeps using the same few threads, and the memory that a thread holds once it has answered (its stack,
// its allocator arena, the TLS library's per-thread state) is bounded by the connections open at once,
// not by the clients served. Connections beyond the most wait for a thread in arrival order. Any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

class AnsweringThreads : public httplib::TaskQueue {
public:
    explicit AnsweringThreads(std::size_t most) : most_(most) {}
    ~AnsweringThreads() override;
    AnsweringThreads(const AnsweringThreads&) = delete;
    AnsweringThreads& operator=(const AnsweringThreads&) = delete;

    void enqueue(std::function<void()> job) override;
    // Lets the threads finish what is queued, then joins them.
    void shutdown() override;

    // Threads made so far, and those of them waiting for a connection.
    std::size_t threadCount() const;
    std::size_t idleCount() const;

private:
    struct Worker {
        std::function<void()> job;
        std::condition_variable wake;
        std::thread thread;
    };
    void work(Worker& worker);

    const std::size_t most_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<Worker*> idle_; // the one idle last at the back
    std::deque<std::function<void()>> waiting_;
    bool stopping_ = false;
};
