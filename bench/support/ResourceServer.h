// tools/resource_server as a benchmark's child process on a loopback port, and the remote address service
// that points a package at it. The server is stopped (SIGTERM, then waited for) when the object goes.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

#include "bench/support/ChildProcess.h"
#include "platform/respkg/ResourcePackage.h"

namespace benchsupport {

// Addresses <base>/<file>, main and fallback alike.
class Remote : public respkg::RemoteAddressService {
public:
    explicit Remote(std::string base) : base_(std::move(base)) {}
    std::string GetRemoteMainURL(const std::string& f) override { return base_ + "/" + f; }
    std::string GetRemoteFallbackURL(const std::string& f) override { return base_ + "/" + f; }

private:
    std::string base_;
};

class ResourceServer {
public:
    // Serves `root` from `program` with its stdout in `log`; waits up to 10 s for its "listening on" line.
    ResourceServer(const std::string& program, const std::filesystem::path& root,
                   const std::filesystem::path& log, ErrorOutput errors) {
        const auto pid = spawnProcess({program, "--root", root.string(), "--port", "0"}, log, {errors});
        if (!pid) throw std::runtime_error("cannot start " + program);
        pid_ = *pid;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (base_.empty() && std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(log);
            std::string line;
            if (std::getline(in, line) && line.rfind("listening on ", 0) == 0) base_ = line.substr(13);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (base_.empty()) {
            stop();
            throw std::runtime_error("the resource server did not start");
        }
    }
    ~ResourceServer() { stop(); }
    ResourceServer(const ResourceServer&) = delete;
    ResourceServer& operator=(const ResourceServer&) = delete;

    // The server's address, "http://HOST:PORT".
    const std::string& base() const { return base_; }

private:
    void stop() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    pid_t pid_ = -1;
    std::string base_;
};

} // namespace benchsupport
