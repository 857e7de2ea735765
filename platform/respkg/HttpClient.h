// HTTP GET transfers, moved by a network thread of their own (NetworkThread), their checked body files
// renamed into place by another (FileStore): a frame never waits on the network or a rename. Callbacks run
// only inside pump(), on the thread that calls it (the main thread, in the frame loop). TLS peers are always verified; a redirect never leaves HTTPS. An extra CA file may be named in the
// settings.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/respkg/Failure.h"

namespace respkg {

class NetworkThread;
class FileStore;

// The slowest body rate a try may keep over a window of the stall rule. Slow mobile links (EDGE, a weak 3G
// cell) carry about 5 KB/s, and the downloader shares one among 10 transfers, about 500 B/s each: the floor
// is half of that.
inline constexpr double minimumBytesPerSecond = 256.0;

struct HttpSettings {
    // PEM file of CA certificates trusted besides the system's ones; empty for none.
    std::string extraCaFile;
    // PEM file of the system's trusted roots; empty for libcurl's built-in bundle.
    std::string systemCaFile;
};

// Transfers of one queue run at most `limit` at once; the others wait on the network thread and start the
// moment a slot frees. After a transfer of the queue failed all its tries, none of the waiting ones starts.
using QueueId = std::uint64_t;

struct HttpRequest {
    std::string url;
    // Address of every second try; empty for `url`.
    std::string fallbackUrl;
    // How many times the transfer is tried before it fails.
    int tries = 1;
    // Seconds; 0 for none. The window of the stall rule: a try fails as timed out when no body byte
    // arrived for this long (connecting included), or when its body moved under minimumBytesPerSecond over
    // a window this long (windows follow each other from the try's start). A try that keeps above the floor
    // is never cut short.
    double timeoutSeconds = 60.0;
    // Body goes to this file when set (created or truncated), to memory otherwise.
    std::optional<std::filesystem::path> toFile;
    // With toFile: once the body passed its checks, the file is renamed onto this path (its folders made)
    // off the main thread before `done` runs; when that fails, `done` gets the reason and the file is gone.
    std::optional<std::filesystem::path> storeAs;
    // The transfer fails as soon as the body (or its declared length) grows past this many bytes.
    std::optional<std::uint64_t> maxBytes;
    // With maxBytes: the body must be exactly maxBytes long with this CRC-32, else the try fails.
    std::optional<std::uint32_t> expectedCrc;
    QueueId queue = 0; // 0: starts at once
    int queueLimit = 1;
};

struct HttpResult {
    // Why it failed; none when the transport succeeded, the status was 2xx and the body passed its checks.
    Failure error;
    long status = 0;  // HTTP status, 0 when none arrived
    std::string body; // the body when not written to a file
    std::uint64_t bytes = 0;
    std::uint32_t crc = 0; // CRC-32 of the body bytes
    bool started = true;   // false: never started, because an earlier transfer of its queue failed
};

using TransferId = std::uint64_t;

class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Hands a transfer to the network thread; `done` runs inside a later pump() (never inside this call).
    TransferId start(HttpRequest request, std::function<void(HttpResult&&)> done);
    // Stops a transfer without calling its callback; removes its file (a file being stored is kept).
    void cancel(TransferId id);
    // A new queue id for HttpRequest::queue.
    QueueId newQueue() { return nextQueue_++; }
    // Lets no waiting transfer of the queue start; they finish with started == false.
    void haltQueue(QueueId queue);
    // Runs the callbacks of the transfers that ended since the last call. Never blocks on the network.
    void pump();
    // Blocks up to `maxMilliseconds` until a transfer has ended (tools and tests, not frames).
    void wait(int maxMilliseconds);
    std::size_t activeCount() const { return callbacks_.size(); }
    // Body bytes received so far by a running transfer's current try; 0 when unknown.
    std::uint64_t receivedBytes(TransferId id) const;
    // Expires when the client is destroyed (for values that refer to it, such as FileTransfer).
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

private:
    struct Pending {
        std::function<void(HttpResult&&)> done;
        std::shared_ptr<std::atomic<std::uint64_t>> received;
    };

    std::unique_ptr<NetworkThread> thread_;
    std::unique_ptr<FileStore> store_;
    TransferId nextId_ = 1;
    QueueId nextQueue_ = 1;
    std::map<TransferId, Pending> callbacks_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace respkg
