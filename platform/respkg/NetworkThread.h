// The thread that moves every HTTP transfer: libcurl's multi interface waiting on its sockets
// (curl_multi_poll, woken when work is handed over), bodies streamed to their files with the CRC-32
// computed as they arrive, retries, and queued transfers started the moment a slot of their queue frees.
//
// Threads: submit(), cancel() and halt() are called by the owner's thread (HttpClient, on the main thread),
// takeFinished() and waitForFinished() by the thread that takes the results (the HTTP client's FileStore);
// everything else runs on the network thread. No callback runs here:
// results are collected and taken by the owner, which runs its callbacks where it chooses.
// Owns: the multi handle, every transfer's easy handle and open body file. A file handed back in a result
// belongs to the owner from then on.
// Stops: the destructor wakes the thread, which drops every transfer (closing and removing its file) and
// exits; the destructor then joins it and removes the files of results nobody took.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/respkg/EndedTransfers.h"
#include "platform/respkg/HttpClient.h"

namespace respkg {

class NetworkThread {
public:
    using Finished = EndedTransfer;

    explicit NetworkThread(HttpSettings settings);
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // `received` is kept up to date with the body bytes of the current try.
    void submit(TransferId id, HttpRequest request, std::shared_ptr<std::atomic<std::uint64_t>> received);
    void cancel(TransferId id);
    void halt(QueueId queue);
    std::vector<Finished> takeFinished() { return finished_.take(); }
    void waitForFinished(int maxMilliseconds) { finished_.waitFor(maxMilliseconds); }

private:
    struct Transfer;
    struct Queue {
        int limit = 1;
        int running = 0;
        bool halted = false;
        std::deque<std::unique_ptr<Transfer>> waiting;
    };
    // Work handed over by the owner, guarded by inboxMutex_.
    struct Inbox {
        std::vector<std::unique_ptr<Transfer>> submitted;
        std::vector<TransferId> cancelled;
        std::vector<QueueId> halted;
        bool stop = false;
    };

    void run();
    bool takeInbox();
    void enqueue(std::unique_ptr<Transfer> transfer);
    void startWaiting(Queue& queue);
    bool begin(std::unique_ptr<Transfer> transfer);
    void dropTransfer(TransferId id);
    void haltQueue(QueueId queue);
    void collectEnded();
    void dropStalled();
    void end(Transfer& transfer, int curlCode);
    void publish(std::unique_ptr<Transfer> transfer, HttpResult result);
    void recycle(Transfer& transfer);
    void dropEverything();

    HttpSettings settings_;
    std::string caBundle_; // the system's roots and the extra ones, when an extra CA file is set
    void* multi_ = nullptr;
    std::map<TransferId, std::unique_ptr<Transfer>> running_;
    std::map<QueueId, Queue> queues_;
    std::set<QueueId> haltedQueues_;
    std::vector<void*> idleEasy_;
    std::vector<std::vector<char>> idleBuffers_;
    std::chrono::steady_clock::time_point nextStallCheck_;

    std::mutex inboxMutex_;
    Inbox inbox_;

    EndedTransfers finished_;

    std::thread thread_; // last: starts after every member above exists
};

} // namespace respkg
