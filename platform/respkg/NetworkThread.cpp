#include "platform/respkg/NetworkThread.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/engine/Error.h"
#include "platform/respkg/CaBundle.h"
#include "platform/respkg/Crc32.h"

namespace respkg {
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Receive buffer of each transfer, and the most body bytes held before they go to the file: libcurl hands
// the body over in pieces of 16 KiB, so writes are gathered into few large ones. Memory stays this much
// per running transfer whatever the file size.
constexpr std::size_t transferBufferBytes = 256 * 1024;
constexpr long maxRedirects = 5;
// The longest the thread sleeps when libcurl has nothing due sooner and no transfer runs.
constexpr int idleWaitMilliseconds = 1000;
// How often the stall rule is checked while transfers run (also the longest sleep then).
constexpr auto stallCheckInterval = std::chrono::milliseconds(100);
// Easy handles and body buffers kept for the next transfers, so that each file does not pay for new ones.
constexpr std::size_t keptIdle = 16;

CURLM* multiOf(void* multi) {
    return static_cast<CURLM*>(multi);
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw engine::Error("libcurl failed to start");
    });
}

std::string systemReason(int error) {
    return std::strerror(error);
}

double secondsOf(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

struct NetworkThread::Transfer {
    TransferId id = 0;
    HttpRequest request;
    std::shared_ptr<std::atomic<std::uint64_t>> received;
    int attempt = 0;
    CURL* easy = nullptr;
    int file = -1;
    std::vector<char> pending; // body bytes not yet written to the file
    std::string body;
    Crc32 crc;
    std::uint64_t bytes = 0;
    int writeErrno = 0;
    bool tooLarge = false;
    Failure timedOut;               // why the stall rule dropped the try
    Clock::time_point lastProgress; // when the stall rule last saw the body grow
    std::uint64_t bytesSeen = 0;
    Clock::time_point windowStart; // the floor's current window and the body's size when it began
    std::uint64_t windowStartBytes = 0;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy != nullptr) curl_easy_cleanup(easy);
        closeFile();
    }

    const std::string& urlOfThisTry() const {
        return attempt % 2 == 1 && !request.fallbackUrl.empty() ? request.fallbackUrl : request.url;
    }

    // Opens (truncating) the body file; false with writeErrno set when it cannot be.
    bool openFile() {
        if (!request.toFile) return true;
        file = ::open(request.toFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (file < 0) writeErrno = errno;
        return file >= 0;
    }

    // Writes what is pending and closes the body file; false when the bytes did not all reach it.
    bool closeFile() {
        if (file < 0) return true;
        const bool flushed = flush();
        const bool closed = ::close(file) == 0;
        if (!closed && writeErrno == 0) writeErrno = errno;
        file = -1;
        return flushed && closed;
    }

    void removeFile() {
        pending.clear();
        closeFile();
        if (!request.toFile) return;
        std::error_code ignored;
        fs::remove(*request.toFile, ignored);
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

    bool writeAll(const char* data, std::size_t length) {
        while (length > 0) {
            const ssize_t n = ::write(file, data, length);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                writeErrno = n < 0 ? errno : ENOSPC;
                return false;
            }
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
        if (transfer.file >= 0) {
            if (!transfer.store(data, length)) return 0;
        } else {
            transfer.body.append(data, length);
        }
        transfer.crc.update(std::span(reinterpret_cast<const std::uint8_t*>(data), length));
        transfer.bytes += length;
        transfer.received->store(transfer.bytes, std::memory_order_relaxed);
        return length;
    }

    // Why the stall rule drops the try at `now` (see HttpRequest::timeoutSeconds); none while it may go on.
    Failure stallProblem(Clock::time_point now) {
        if (request.timeoutSeconds <= 0) return std::nullopt;
        if (bytes != bytesSeen) {
            bytesSeen = bytes;
            lastProgress = now;
        }
        const double quiet = secondsOf(now - lastProgress);
        if (quiet >= request.timeoutSeconds)
            return "timed out: nothing arrived for " + oneDecimal(quiet) + " s";
        const double elapsed = secondsOf(now - windowStart);
        if (elapsed < request.timeoutSeconds) return std::nullopt;
        const std::uint64_t moved = bytes - windowStartBytes;
        if (static_cast<double>(moved) >= minimumBytesPerSecond * elapsed) {
            windowStart = now;
            windowStartBytes = bytes;
            return std::nullopt;
        }
        return "timed out: too slow, " + std::to_string(moved) + " bytes in " + oneDecimal(elapsed) +
               " s, under the floor of " + std::to_string(static_cast<int>(minimumBytesPerSecond)) +
               " bytes a second";
    }

    // Readies the easy handle for the current try; false with writeErrno set when the file cannot be made.
    bool prepare(const std::string& caBundle, const HttpSettings& settings) {
        bytes = 0;
        crc = Crc32();
        body.clear();
        writeErrno = 0;
        tooLarge = false;
        timedOut.reset();
        lastProgress = windowStart = Clock::now();
        bytesSeen = windowStartBytes = 0;
        errorText[0] = '\0';
        received->store(0, std::memory_order_relaxed);
        if (!openFile()) return false;
        if (easy == nullptr) easy = curl_easy_init();
        if (easy == nullptr) throw engine::Error("libcurl easy handle could not be created");
        curl_easy_reset(easy);
        const std::string& url = urlOfThisTry();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(transferBufferBytes));
        curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // An address that starts on HTTPS is only ever followed to HTTPS.
        const bool secure = url.compare(0, 8, "https://") == 0;
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caBundle.empty()) {
            curl_blob blob{const_cast<char*>(caBundle.data()), caBundle.size(), CURL_BLOB_NOCOPY};
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        } else if (!settings.extraCaFile.empty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, settings.extraCaFile.c_str());
        }
        if (request.maxBytes)
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*request.maxBytes));
        if (request.timeoutSeconds > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(request.timeoutSeconds * 1000.0));
        return true;
    }

    // The address of a refused redirect from HTTPS to plain HTTP that ended the try; none otherwise.
    std::optional<std::string> refusedRedirect(int curlCode) const {
        if (curlCode != CURLE_UNSUPPORTED_PROTOCOL || easy == nullptr ||
            !urlOfThisTry().starts_with("https://"))
            return std::nullopt;
        const char* target = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &target);
        if (target == nullptr || std::string_view(target).substr(0, 7) != "http://") return std::nullopt;
        return std::string(target);
    }

    // The outcome of the try that just ended.
    HttpResult outcome(int curlCode) {
        HttpResult result;
        if (easy != nullptr) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        if (!closeFile() && writeErrno == 0) writeErrno = EIO;
        result.bytes = bytes;
        result.crc = crc.value();
        result.body = std::move(body);
        if (tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
            result.error =
                "response larger than the expected " + std::to_string(*request.maxBytes) + " bytes";
        } else if (writeErrno != 0) {
            result.error = "cannot write " + request.toFile->string() + ": " + systemReason(writeErrno);
        } else if (timedOut) {
            result.error = timedOut;
        } else if (auto refused = refusedRedirect(curlCode)) {
            result.error = "refused a redirect to plain HTTP: " + *refused;
        } else if (curlCode != CURLE_OK) {
            const std::string detail = errorText;
            result.error = detail.empty() ? curl_easy_strerror(static_cast<CURLcode>(curlCode)) : detail;
        } else if (result.status < 200 || result.status > 299) {
            result.error = "HTTP status " + std::to_string(result.status);
        } else if (request.maxBytes && request.expectedCrc && bytes != *request.maxBytes) {
            result.error = "size mismatch: expected " + std::to_string(*request.maxBytes) + " bytes, got " +
                           std::to_string(bytes);
        } else if (request.expectedCrc && result.crc != *request.expectedCrc) {
            result.error = "CRC mismatch: expected " + std::to_string(*request.expectedCrc) + ", got " +
                           std::to_string(result.crc);
        }
        return result;
    }
};

NetworkThread::NetworkThread(HttpSettings settings) : settings_(std::move(settings)) {
    initCurlOnce();
    caBundle_ = combinedCaBundle(settings_);
    multi_ = curl_multi_init();
    if (multi_ == nullptr) throw engine::Error("libcurl multi handle could not be created");
    thread_ = std::thread([this] { run(); });
}

NetworkThread::~NetworkThread() {
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.stop = true;
    }
    curl_multi_wakeup(multiOf(multi_));
    thread_.join();
    curl_multi_cleanup(multiOf(multi_));
}

void NetworkThread::submit(TransferId id, HttpRequest request,
                           std::shared_ptr<std::atomic<std::uint64_t>> received) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->request = std::move(request);
    transfer->received = std::move(received);
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.submitted.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multiOf(multi_));
}

void NetworkThread::cancel(TransferId id) {
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.cancelled.push_back(id);
    }
    curl_multi_wakeup(multiOf(multi_));
}

void NetworkThread::halt(QueueId queue) {
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.halted.push_back(queue);
    }
    curl_multi_wakeup(multiOf(multi_));
}

void NetworkThread::run() {
    while (takeInbox()) {
        int active = 0;
        curl_multi_perform(multiOf(multi_), &active);
        collectEnded();
        dropStalled();
        const auto wait =
            running_.empty() ? idleWaitMilliseconds : static_cast<int>(stallCheckInterval.count());
        int ready = 0;
        curl_multi_poll(multiOf(multi_), nullptr, 0, wait, &ready);
    }
    dropEverything();
}

// Applies the owner's work; false once the thread is to stop.
bool NetworkThread::takeInbox() {
    Inbox work;
    {
        std::lock_guard lock(inboxMutex_);
        std::swap(work, inbox_);
    }
    if (work.stop) return false;
    for (auto& transfer : work.submitted)
        enqueue(std::move(transfer));
    for (TransferId id : work.cancelled)
        dropTransfer(id);
    for (QueueId queue : work.halted)
        haltQueue(queue);
    return true;
}

void NetworkThread::enqueue(std::unique_ptr<Transfer> transfer) {
    const QueueId id = transfer->request.queue;
    if (id == 0) {
        begin(std::move(transfer));
        return;
    }
    if (haltedQueues_.contains(id)) {
        HttpResult result;
        result.started = false;
        result.error = "not started";
        return publish(std::move(transfer), std::move(result));
    }
    Queue& queue = queues_[id];
    queue.limit = std::max(1, transfer->request.queueLimit);
    queue.waiting.push_back(std::move(transfer));
    startWaiting(queue);
}

void NetworkThread::startWaiting(Queue& queue) {
    while (!queue.halted && queue.running < queue.limit && !queue.waiting.empty()) {
        auto transfer = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        ++queue.running;
        if (!begin(std::move(transfer))) --queue.running;
    }
}

bool NetworkThread::begin(std::unique_ptr<Transfer> transfer) {
    Transfer& t = *transfer;
    if (!idleEasy_.empty()) {
        t.easy = idleEasy_.back();
        idleEasy_.pop_back();
    }
    if (!idleBuffers_.empty()) {
        t.pending = std::move(idleBuffers_.back());
        idleBuffers_.pop_back();
    }
    if (!t.prepare(caBundle_, settings_)) {
        HttpResult result = t.outcome(CURLE_OK);
        publish(std::move(transfer), std::move(result));
        return false;
    }
    if (curl_multi_add_handle(multiOf(multi_), t.easy) != CURLM_OK) {
        HttpResult result;
        result.error = "libcurl refused a transfer for " + t.urlOfThisTry();
        t.removeFile();
        publish(std::move(transfer), std::move(result));
        return false;
    }
    running_.emplace(t.id, std::move(transfer));
    return true;
}

void NetworkThread::dropTransfer(TransferId id) {
    if (auto it = running_.find(id); it != running_.end()) {
        curl_multi_remove_handle(multiOf(multi_), it->second->easy);
        it->second->removeFile();
        const QueueId queueId = it->second->request.queue;
        running_.erase(it);
        if (auto q = queues_.find(queueId); q != queues_.end()) {
            --q->second.running;
            startWaiting(q->second);
        }
        return;
    }
    for (auto& [queueId, queue] : queues_)
        std::erase_if(queue.waiting, [id](const auto& transfer) { return transfer->id == id; });
}

void NetworkThread::haltQueue(QueueId id) {
    haltedQueues_.insert(id);
    auto it = queues_.find(id);
    if (it == queues_.end()) return;
    it->second.halted = true;
    auto waiting = std::move(it->second.waiting);
    it->second.waiting.clear();
    for (auto& transfer : waiting) {
        HttpResult result;
        result.started = false;
        result.error = "not started";
        publish(std::move(transfer), std::move(result));
    }
}

void NetworkThread::collectEnded() {
    std::vector<std::pair<Transfer*, int>> ended;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multiOf(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        ended.emplace_back(transfer, static_cast<int>(message->data.result));
    }
    for (auto& [transfer, code] : ended)
        end(*transfer, code);
}

// Ends, as timed out, the tries that the stall rule drops; checked every stallCheckInterval.
void NetworkThread::dropStalled() {
    const auto now = Clock::now();
    if (now < nextStallCheck_) return;
    nextStallCheck_ = now + stallCheckInterval;
    std::vector<Transfer*> stalled;
    for (auto& [id, transfer] : running_) {
        transfer->timedOut = transfer->stallProblem(now);
        if (transfer->timedOut) stalled.push_back(transfer.get());
    }
    for (Transfer* transfer : stalled)
        end(*transfer, CURLE_OPERATION_TIMEDOUT);
}

void NetworkThread::end(Transfer& transfer, int curlCode) {
    curl_multi_remove_handle(multiOf(multi_), transfer.easy);
    HttpResult result = transfer.outcome(curlCode);
    if (result.error && transfer.attempt + 1 < transfer.request.tries) {
        ++transfer.attempt;
        if (!transfer.prepare(caBundle_, settings_)) {
            result = transfer.outcome(CURLE_OK);
        } else if (curl_multi_add_handle(multiOf(multi_), transfer.easy) == CURLM_OK) {
            return;
        } else {
            result = HttpResult{};
            result.error = "libcurl refused a transfer for " + transfer.urlOfThisTry();
        }
    }
    if (result.error) transfer.removeFile();
    auto node = running_.extract(transfer.id);
    const QueueId queueId = transfer.request.queue;
    publish(std::move(node.mapped()), std::move(result));
    auto q = queues_.find(queueId);
    if (q == queues_.end()) return;
    --q->second.running;
    startWaiting(q->second);
    if (q->second.running == 0 && q->second.waiting.empty()) queues_.erase(q);
}

void NetworkThread::publish(std::unique_ptr<Transfer> transfer, HttpResult result) {
    const bool failed = result.error && result.started;
    const QueueId queue = transfer->request.queue;
    Finished finished{transfer->id, std::move(result), std::nullopt};
    if (!finished.result.error) finished.file = transfer->request.toFile;
    recycle(*transfer);
    transfer.reset();
    std::vector<Finished> batch;
    batch.push_back(std::move(finished));
    finished_.add(std::move(batch));
    if (failed && queue != 0) haltQueue(queue);
}

// Keeps the ended transfer's easy handle (already out of the multi handle) and buffer for the next ones.
void NetworkThread::recycle(Transfer& transfer) {
    if (transfer.easy != nullptr && idleEasy_.size() < keptIdle) {
        idleEasy_.push_back(std::exchange(transfer.easy, nullptr));
    }
    if (transfer.pending.capacity() > 0 && idleBuffers_.size() < keptIdle) {
        transfer.pending.clear();
        idleBuffers_.push_back(std::move(transfer.pending));
    }
}

void NetworkThread::dropEverything() {
    for (auto& [id, transfer] : running_) {
        curl_multi_remove_handle(multiOf(multi_), transfer->easy);
        transfer->removeFile();
    }
    running_.clear();
    queues_.clear();
    for (CURL* easy : idleEasy_)
        curl_easy_cleanup(easy);
    idleEasy_.clear();
}

} // namespace respkg
