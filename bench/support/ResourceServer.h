// tools/resource_server as a benchmark's child process on a loopback port, and the remote address service
// that points a package at it. The server is stopped (SIGTERM, then waited for) when the object goes.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/respkg/ResourcePackage.h"
#include "tests/support/ChildProcess.h"

namespace benchsupport {

// Where the server's stderr goes.
enum class ErrorOutput { inherited, discarded };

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
        testsupport::Redirections streams;
        streams.toFile(1, log);
        if (errors == ErrorOutput::discarded) streams.toNull(2);
        process_.emplace(std::vector<std::string>{program, "--root", root.string(), "--port", "0"}, streams);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (base_.empty() && std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(log);
            std::string line;
            if (std::getline(in, line) && line.rfind("listening on ", 0) == 0) base_ = line.substr(13);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (base_.empty()) throw std::runtime_error("the resource server did not start");
    }
    ~ResourceServer() { process_->stop(); }
    ResourceServer(const ResourceServer&) = delete;
    ResourceServer& operator=(const ResourceServer&) = delete;

    // The server's address, "http://HOST:PORT".
    const std::string& base() const { return base_; }

private:
    std::optional<testsupport::Process> process_;
    std::string base_;
};

} // namespace benchsupport
