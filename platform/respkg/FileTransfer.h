// A package file's transfer as the package system sees it once started: how to fetch it (FetchOptions),
// then its progress, cancelling it and halting its queue (FileTransfer). Main thread only. A FileTransfer
// is a plain value; once its HTTP client is gone every call does nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/respkg/HttpClient.h"

namespace respkg {

struct FetchOptions {
    int tries = 1; // tries alternate between the main and the fallback address
    int timeoutSeconds = 60;
    QueueId queue = 0; // HttpRequest::queue
    int queueLimit = 1;
};

class FileTransfer {
public:
    FileTransfer() = default;
    FileTransfer(HttpClient& client, TransferId id, QueueId queue);

    TransferId id() const { return id_; }
    // Body bytes received so far by the current try; 0 once it has ended.
    std::uint64_t receivedBytes() const;
    // Stops the transfer without calling its callback and removes its file.
    void cancel() const;
    // Lets no waiting transfer of its queue start; they end as failed, not started.
    void haltQueue() const;

private:
    HttpClient* client() const;

    std::weak_ptr<const void> clientAlive_;
    HttpClient* client_ = nullptr; // not owned; valid while clientAlive_ has not expired
    TransferId id_ = 0;
    QueueId queue_ = 0;
};

} // namespace respkg
