#include "platform/respkg/HttpClient.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/engine/Error.h"
#include "platform/respkg/Crc32.h"

namespace respkg {

namespace {

// Receive buffer of each transfer, and the most body bytes held before they go to the file: libcurl hands
// the body over in pieces of 16 KiB, so writes are gathered into few large ones. Memory stays this much
// per running transfer whatever the file size.
constexpr std::size_t transferBufferBytes = 256 * 1024;

} // namespace

struct HttpClient::Transfer {
    TransferId id = 0;
    CURL* easy = nullptr;
    HttpRequest request;
    std::function<void(HttpResult&&)> done;
    int file = -1;
    std::vector<char> pending; // body bytes not yet written to the file
    std::string body;
    Crc32 crc;
    std::uint64_t bytes = 0;
    bool writeFailed = false;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() { closeFile(); }

    // Writes what is pending and closes the body file; false when the bytes did not all reach it.
    bool closeFile() {
        if (file < 0) return true;
        const bool flushed = flush();
        const bool closed = ::close(file) == 0;
        file = -1;
        return flushed && closed;
    }

    // Queues body bytes for the file, writing out the queue first when they would not fit.
    bool store(const char* data, std::size_t length) {
        if (pending.size() + length > transferBufferBytes && !flush()) return false;
        if (length >= transferBufferBytes) return writeAll(data, length);
        if (pending.capacity() == 0)
            pending.reserve(std::min<std::uint64_t>(transferBufferBytes, request.maxBytes.value_or(~0ull)));
        pending.insert(pending.end(), data, data + length);
        return true;
    }

    bool flush() {
        const bool written = writeAll(pending.data(), pending.size());
        pending.clear();
        return written;
    }

    bool writeAll(const char* data, std::size_t length) const {
        while (length > 0) {
            const ssize_t n = ::write(file, data, length);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            length -= static_cast<std::size_t>(n);
        }
        return true;
    }

    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        const std::size_t length = size * count;
        if (transfer.request.maxBytes && transfer.bytes + length > *transfer.request.maxBytes) {
            transfer.tooLarge = true;
            return 0;
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        if (transfer.file >= 0) {
            if (!transfer.store(data, length)) {
                transfer.writeFailed = true;
                return 0;
            }
        } else {
            transfer.body.append(data, length);
        }
        transfer.crc.update(std::span(bytes, length));
        transfer.bytes += length;
        return length;
    }
};

namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw engine::Error("libcurl failed to start");
    });
}

CURLM* multiOf(void* multi) {
    return static_cast<CURLM*>(multi);
}

} // namespace

HttpClient::HttpClient(HttpSettings settings) : settings_(std::move(settings)) {
    initCurlOnce();
    multi_ = curl_multi_init();
    if (multi_ == nullptr) throw engine::Error("libcurl multi handle could not be created");
}

HttpClient::~HttpClient() {
    while (!transfers_.empty())
        cancel(transfers_.begin()->first);
    curl_multi_cleanup(multiOf(multi_));
}

TransferId HttpClient::start(HttpRequest request, std::function<void(HttpResult&&)> done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = nextId_++;
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    const HttpRequest& r = transfer->request;
    if (r.toFile) {
        transfer->file = ::open(r.toFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (transfer->file < 0) throw engine::Error("cannot create download file " + r.toFile->string());
    }
    CURL* easy = curl_easy_init();
    if (easy == nullptr) throw engine::Error("libcurl easy handle could not be created");
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(transferBufferBytes));
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.extraCaFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.extraCaFile.c_str());
    if (r.timeoutSeconds > 0) {
        const auto millis = static_cast<long>(r.timeoutSeconds * 1000.0);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millis);
        if (r.stallTimeout) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, millis / 1000));
        } else {
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millis);
        }
    }
    if (curl_multi_add_handle(multiOf(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        transfer->easy = nullptr;
        throw engine::Error("libcurl refused a transfer for " + r.url);
    }
    const TransferId id = transfer->id;
    transfers_.emplace(id, std::move(transfer));
    return id;
}

void HttpClient::cancel(TransferId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    Transfer& transfer = *it->second;
    curl_multi_remove_handle(multiOf(multi_), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    if (transfer.file >= 0) {
        transfer.pending.clear();
        transfer.closeFile();
        std::error_code ignored;
        std::filesystem::remove(*transfer.request.toFile, ignored);
    }
    transfers_.erase(it);
}

void HttpClient::pump() {
    int running = 0;
    curl_multi_perform(multiOf(multi_), &running);
    std::vector<std::pair<Transfer*, int>> ended;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multiOf(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        ended.emplace_back(transfer, static_cast<int>(message->data.result));
    }
    for (auto& [transfer, code] : ended)
        finish(*transfer, code);
}

void HttpClient::finish(Transfer& transfer, int curlCode) {
    HttpResult result;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
    curl_multi_remove_handle(multiOf(multi_), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
    if (!transfer.closeFile()) transfer.writeFailed = true;
    result.bytes = transfer.bytes;
    result.crc = transfer.crc.value();
    if (transfer.tooLarge) {
        result.error =
            "response larger than the expected " + std::to_string(*transfer.request.maxBytes) + " bytes";
    } else if (transfer.writeFailed) {
        result.error = "cannot write " + transfer.request.toFile->string();
    } else if (curlCode != CURLE_OK) {
        const std::string detail = transfer.errorText;
        result.error = detail.empty() ? curl_easy_strerror(static_cast<CURLcode>(curlCode)) : detail;
    } else if (result.status < 200 || result.status > 299) {
        result.error = "HTTP status " + std::to_string(result.status);
    } else {
        result.ok = true;
    }
    result.body = std::move(transfer.body);
    auto done = std::move(transfer.done);
    transfers_.erase(transfer.id);
    if (done) done(std::move(result));
}

void HttpClient::wait(int maxMilliseconds) {
    int ready = 0;
    curl_multi_poll(multiOf(multi_), nullptr, 0, maxMilliseconds, &ready);
}

std::uint64_t HttpClient::receivedBytes(TransferId id) const {
    auto it = transfers_.find(id);
    return it == transfers_.end() ? 0 : it->second->bytes;
}

} // namespace respkg
