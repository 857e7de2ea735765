// A loopback HTTP server for tests (cpp-httplib on 127.0.0.1, a free port), serving a folder and
// in-memory files, with faults per path: status codes, truncated bodies, wrong bytes, dropped
// connections, delays, bodies that trickle, bodies paced through one shared link, redirects, declared
// lengths longer than the body. Speaks HTTPS when made with a certificate. Counts requests per path and the
// most transfers it served at once.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace testing_support {

class TestServer {
public:
    // Trickle: `bytesPerStep` body bytes every `delayMs`, after the first `extraBytes` at once. Redirect:
    // `status` with `location`. Overlong: declares `extraBytes` more than the body, sends nothing and holds
    // the line for `delayMs`. Paced: the body goes out in pieces of `bytesPerStep` through one link of
    // `bytesPerSecond` that every paced body being sent shares, each piece in turn, like transfers sharing a
    // slow mobile link.
    enum class FaultKind { Status, Truncate, WrongBytes, Drop, Delay, Trickle, Redirect, Overlong, Paced };
    struct Fault {
        FaultKind kind = FaultKind::Status;
        int status = 500;
        int times = -1; // how many requests it hits; -1 for all
        int delayMs = 0;
        int bytesPerStep = 2;
        std::string location = {};
        std::size_t extraBytes = 0;
        int bytesPerSecond = 0;
    };
    // A certificate and its key, for a server that speaks HTTPS.
    struct Tls {
        std::filesystem::path cert;
        std::filesystem::path key;
    };

    // Answers up to this many requests at once, whatever the machine's core count.
    static constexpr int concurrentAnswers = 32;

    explicit TestServer(std::filesystem::path root = {}, std::optional<Tls> tls = std::nullopt)
        : server_(tls ? std::make_unique<httplib::SSLServer>(tls->cert.c_str(), tls->key.c_str())
                      : std::make_unique<httplib::Server>()),
          scheme_(tls ? "https" : "http"), root_(std::move(root)) {
        server_->new_task_queue = [] { return new httplib::ThreadPool(concurrentAnswers); };
        server_->set_tcp_nodelay(true);
        server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            handle(request, response);
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        stopping_ = true;
        server_->stop();
        thread_.join();
    }

    std::string baseUrl() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }
    void setRoot(std::filesystem::path root) {
        std::lock_guard lock(mutex_);
        root_ = std::move(root);
    }
    void setFile(const std::string& path, std::string bytes) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(bytes);
    }
    void setFault(const std::string& path, Fault fault) {
        std::lock_guard lock(mutex_);
        faults_[path] = fault;
    }
    void clearFaults() {
        std::lock_guard lock(mutex_);
        faults_.clear();
    }
    // Every response waits this long first, so that concurrent transfers overlap.
    void setHoldMs(int ms) { holdMs_ = ms; }
    int requestsFor(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }
    std::vector<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    int maxConcurrent() const { return maxActive_; }

private:
    void handle(const httplib::Request& request, httplib::Response& response) {
        const int active = ++active_;
        int seen = maxActive_.load();
        while (active > seen && !maxActive_.compare_exchange_weak(seen, active)) {
        }
        if (holdMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(holdMs_.load()));
        std::optional<Fault> fault;
        std::optional<std::string> body;
        {
            std::lock_guard lock(mutex_);
            ++counts_[request.path];
            targets_.push_back(request.target);
            if (auto it = faults_.find(request.path); it != faults_.end() && it->second.times != 0) {
                fault = it->second;
                if (it->second.times > 0) --it->second.times;
            }
            body = find(request.path);
        }
        if (fault && fault->kind == FaultKind::Delay)
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
        --active_;
        if (fault && fault->kind == FaultKind::Status) {
            response.status = fault->status;
            response.set_content("fault", "text/plain");
            return;
        }
        if (fault && fault->kind == FaultKind::Redirect) {
            response.status = fault->status;
            response.set_header("Location", fault->location);
            return;
        }
        if (!body) {
            response.status = 404;
            return;
        }
        if (fault && fault->kind == FaultKind::WrongBytes && !body->empty())
            (*body)[body->size() / 2] ^= 0x5A;
        if (fault && (fault->kind == FaultKind::Truncate || fault->kind == FaultKind::Drop)) {
            const std::size_t sent = fault->kind == FaultKind::Truncate ? body->size() / 2 : 0;
            auto shared = std::make_shared<std::string>(std::move(*body));
            response.set_content_provider(
                shared->size(), "application/octet-stream",
                [shared, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset >= sent) return false;
                    sink.write(shared->data() + offset, sent - offset);
                    return true;
                });
            return;
        }
        if (fault && fault->kind == FaultKind::Trickle) return trickle(response, std::move(*body), *fault);
        if (fault && fault->kind == FaultKind::Paced) return pace(response, std::move(*body), *fault);
        if (fault && fault->kind == FaultKind::Overlong) {
            const int holdMs = fault->delayMs;
            response.set_content_provider(body->size() + fault->extraBytes, "application/octet-stream",
                                          [this, holdMs](std::size_t, std::size_t, httplib::DataSink&) {
                                              pause(holdMs);
                                              return false;
                                          });
            return;
        }
        response.set_content(*body, "application/octet-stream");
    }

    void trickle(httplib::Response& response, std::string body, const Fault& fault) {
        auto shared = std::make_shared<std::string>(std::move(body));
        const std::size_t step = static_cast<std::size_t>(std::max(1, fault.bytesPerStep));
        const int delayMs = fault.delayMs;
        const std::size_t fast = std::min(fault.extraBytes, shared->size());
        response.set_content_provider(
            shared->size(), "application/octet-stream",
            [this, shared, step, delayMs, fast](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset < fast) return sink.write(shared->data() + offset, fast - offset);
                if (!pause(delayMs) || !sink.is_writable()) return false;
                sink.write(shared->data() + offset, std::min(step, shared->size() - offset));
                return true;
            });
    }

    void pace(httplib::Response& response, std::string body, const Fault& fault) {
        auto shared = std::make_shared<std::string>(std::move(body));
        const std::size_t step = static_cast<std::size_t>(std::max(1, fault.bytesPerStep));
        const auto perByte = std::chrono::nanoseconds(1'000'000'000 / std::max(1, fault.bytesPerSecond));
        response.set_content_provider(
            shared->size(), "application/octet-stream",
            [this, shared, step, perByte](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                const std::size_t piece = std::min(step, shared->size() - offset);
                if (!carry(piece * perByte) || !sink.is_writable()) return false;
                sink.write(shared->data() + offset, piece);
                return true;
            });
    }

    // Waits until the shared link has carried a piece that takes `duration` on it, after the pieces
    // booked before; false when the server is stopping.
    bool carry(std::chrono::nanoseconds duration) {
        std::chrono::steady_clock::time_point due;
        {
            std::lock_guard lock(mutex_);
            linkFree_ = std::max(linkFree_, std::chrono::steady_clock::now()) + duration;
            due = linkFree_;
        }
        while (!stopping_ && std::chrono::steady_clock::now() < due)
            std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(
                due - std::chrono::steady_clock::now(), std::chrono::milliseconds(10)));
        return !stopping_;
    }

    // Sleeps in small steps; false when the server is stopping.
    bool pause(int ms) {
        for (int waited = 0; waited < ms && !stopping_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !stopping_;
    }

    std::optional<std::string> find(const std::string& path) const {
        if (auto it = files_.find(path); it != files_.end()) return it->second;
        if (root_.empty() || path.find("..") != std::string::npos) return std::nullopt;
        std::ifstream in(root_ / path.substr(1), std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::filesystem::path root_;
    std::map<std::string, std::string> files_;
    std::map<std::string, Fault> faults_;
    std::map<std::string, int> counts_;
    std::vector<std::string> targets_;
    std::chrono::steady_clock::time_point linkFree_; // when the shared link has carried what is booked
    std::atomic<int> holdMs_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<int> active_{0};
    std::atomic<int> maxActive_{0};
};

} // namespace testing_support
