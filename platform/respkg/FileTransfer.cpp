/*
 * Forwards each call to the HTTP client by transfer id, after checking through a weak pointer that
 * the client still exists.
 */
#include "platform/respkg/FileTransfer.h"

namespace respkg {

FileTransfer::FileTransfer(HttpClient& client, TransferId id, QueueId queue)
    : clientAlive_(client.lifetime()), client_(&client), id_(id), queue_(queue) {}

HttpClient* FileTransfer::client() const {
    return clientAlive_.expired() ? nullptr : client_;
}

std::uint64_t FileTransfer::receivedBytes() const {
    auto* http = client();
    return http ? http->receivedBytes(id_) : 0;
}

void FileTransfer::cancel() const {
    if (auto* http = client()) http->cancel(id_);
}

void FileTransfer::haltQueue() const {
    // Queue 0 is not passed on, so a transfer carrying that value halts nothing.
    if (auto* http = client(); http && queue_ != 0) http->haltQueue(queue_);
}

} // namespace respkg
