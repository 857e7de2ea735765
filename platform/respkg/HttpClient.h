// HTTP GET transfers over libcurl's multi interface. Nothing here blocks: pump() drives every transfer a
// step and runs the completion callbacks of those that ended, on the calling (main) thread.
// TLS peers are always verified; an extra CA file may be named in the settings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace respkg {

struct HttpSettings {
    // PEM file of CA certificates trusted besides the system's ones; empty for none.
    std::string extraCaFile;
};

struct HttpRequest {
    std::string url;
    // Seconds; 0 for none. A total limit for the whole transfer, or for downloads a stall limit: the
    // transfer fails when no byte arrived for this long (connecting included).
    double timeoutSeconds = 60.0;
    bool stallTimeout = false;
    // Body goes to this file when set (created or truncated), to memory otherwise.
    std::optional<std::filesystem::path> toFile;
    // The transfer fails as soon as the body grows past this many bytes.
    std::optional<std::uint64_t> maxBytes;
};

struct HttpResult {
    bool ok = false;   // transport succeeded and the status was 2xx
    long status = 0;   // HTTP status, 0 when none arrived
    std::string error; // why it failed; empty when ok
    std::string body;  // the body when not written to a file
    std::uint64_t bytes = 0;
    std::uint32_t crc = 0; // CRC-32 of the body bytes
};

using TransferId = std::uint64_t;

class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a transfer; `done` runs inside a later pump() (never inside this call).
    TransferId start(HttpRequest request, std::function<void(HttpResult&&)> done);
    // Stops a transfer without calling its callback; removes its partial file.
    void cancel(TransferId id);
    // Drives transfers without blocking and runs callbacks of the finished ones.
    void pump();
    // Blocks up to `maxMilliseconds` until a transfer has something to do (tools and tests, not frames).
    void wait(int maxMilliseconds);
    std::size_t activeCount() const { return transfers_.size(); }
    // Body bytes received so far by a running transfer; 0 when unknown.
    std::uint64_t receivedBytes(TransferId id) const;

private:
    struct Transfer;
    void finish(Transfer& transfer, int curlCode);

    HttpSettings settings_;
    void* multi_ = nullptr;
    TransferId nextId_ = 1;
    std::map<TransferId, std::unique_ptr<Transfer>> transfers_;
};

} // namespace respkg
