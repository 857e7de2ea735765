// Downloads 200 files of 256 KiB from a loopback server with the package downloader (10 at once, size and
// CRC checks, files renamed into the cache) and with `curl --parallel --parallel-max 10` writing the same
// files to disk, in alternating rounds after a warm-up; prints the median time of each side, the ratio of
// the medians ours / curl (goal: at most 1.0) with its spread, the part of curl's time that is only its
// process start and exit, and the peak memory of this process.
// Usage: bench_downloader [rounds] (default 11).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include "bench/support/Spread.h"
#include "platform/respkg/Crc32.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

namespace fs = std::filesystem;

namespace {

constexpr int fileCount = 200;
constexpr std::size_t fileSize = 256 * 1024;

class Remote : public respkg::RemoteAddressService {
public:
    explicit Remote(std::string base) : base_(std::move(base)) {}
    std::string GetRemoteMainURL(const std::string& f) override { return base_ + "/" + f; }
    std::string GetRemoteFallbackURL(const std::string& f) override { return base_ + "/" + f; }

private:
    std::string base_;
};

std::string fileNameOf(int index) {
    std::string name = "f";
    name += std::to_string(index);
    name += ".bundle";
    return name;
}

using benchsupport::Spread;
using benchsupport::spreadOf;

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

template <class Op>
void run(respkg::ResourceSystem& system, const std::shared_ptr<Op>& op) {
    while (!op->isDone()) {
        system.update();
        if (!op->isDone()) system.waitForNetwork(5);
    }
    if (!op->succeeded()) throw std::runtime_error(op->error());
}

double ourRun(const fs::path& root, const std::string& base) {
    fs::remove_all(root / "data");
    respkg::SystemSettings settings;
    settings.dataRoot = root / "data";
    respkg::ResourceSystem system(settings);
    auto package = system.createPackage("Bench");
    run(system, package->initializeAsync(
                    respkg::InitializeParameters::host(nullptr, nullptr, std::make_shared<Remote>(base))));
    run(system, package->updatePackageManifestAsync("1"));
    auto downloader = package->createResourceDownloader(10, 0, 60);
    if (downloader->totalDownloadCount() != fileCount) throw std::runtime_error("unexpected file count");
    const auto start = std::chrono::steady_clock::now();
    downloader->beginDownload();
    run(system, downloader);
    const double elapsed = seconds(start);
    if (package->createResourceDownloader(10, 0, 60)->totalDownloadCount() != 0)
        throw std::runtime_error("our run left files out of the cache");
    return elapsed;
}

double curlRun(const fs::path& root, const std::string& base) {
    fs::remove_all(root / "curl");
    fs::create_directories(root / "curl");
    const fs::path config = root / "curl.cfg";
    {
        std::ofstream out(config);
        for (int i = 0; i < fileCount; ++i)
            out << "url = \"" << base << "/" << fileNameOf(i) << "\"\noutput = \""
                << (root / "curl" / fileNameOf(i)).string() << "\"\n";
    }
    const std::string command =
        "curl --silent --show-error --no-progress-meter --fail --parallel --parallel-max 10 -K " +
        config.string();
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) throw std::runtime_error("curl failed");
    const double elapsed = seconds(start);
    for (int i = 0; i < fileCount; ++i)
        if (fs::file_size(root / "curl" / fileNameOf(i)) != fileSize)
            throw std::runtime_error("curl wrote a short file");
    return elapsed;
}

// The fixed cost inside every curl figure: starting the shell and curl and exiting, with no transfer.
double curlStartUp() {
    const auto start = std::chrono::steady_clock::now();
    if (std::system("curl --silent --show-error --fail -o /dev/null file:///dev/null") != 0)
        throw std::runtime_error("curl failed");
    return seconds(start);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const fs::path root = fs::temp_directory_path() / ("bench-downloader-" + std::to_string(::getpid()));
    fs::create_directories(root);
    std::mt19937 random(42);
    std::vector<std::string> files(fileCount);
    nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
    for (int i = 0; i < fileCount; ++i) {
        files[i].resize(fileSize);
        for (auto& c : files[i])
            c = static_cast<char>(random());
        const auto crc =
            respkg::crc32Of(std::span(reinterpret_cast<const std::uint8_t*>(files[i].data()), fileSize));
        std::string name = "b";
        name += std::to_string(i);
        const std::string file = fileNameOf(i);
        bundles.push_back({{"name", name},
                           {"file", file},
                           {"size", fileSize},
                           {"crc", crc},
                           {"contentCrc", 0},
                           {"encrypted", false}});
    }
    const std::string manifest = nlohmann::ordered_json{{"format", 1},
                                                        {"package", "Bench"},
                                                        {"version", "1"},
                                                        {"bundles", bundles},
                                                        {"assets", nlohmann::ordered_json::array()}}
                                     .dump();

    httplib::Server server;
    server.Get(R"(/f(\d+)\.bundle)", [&](const httplib::Request& request, httplib::Response& response) {
        const int index = std::stoi(request.matches[1]);
        if (index < 0 || index >= fileCount) {
            response.status = 404;
            return;
        }
        response.set_content(files[static_cast<std::size_t>(index)], "application/octet-stream");
    });
    server.Get("/Bench_1.json", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(manifest, "application/json");
    });
    // The library listens with a backlog of 5, which drops connection attempts when ten open at once; a
    // dropped SYN costs either client a one-second retry, so the listening socket gets a usual depth.
    int listening = -1;
    server.set_socket_options([&](socket_t socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port < 0 || listening < 0 || ::listen(listening, 128) != 0) {
        std::fprintf(stderr, "bench_downloader: cannot listen on 127.0.0.1\n");
        fs::remove_all(root);
        return 1;
    }
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    int status = 0;
    try {
        curlRun(root, base); // warm-up: page cache, server threads, both code paths
        const long beforeKb = peakKb();
        ourRun(root, base);
        std::vector<double> ours;
        std::vector<double> curl;
        std::vector<double> ratios;
        std::vector<double> startUps;
        for (int round = 0; round < rounds; ++round) {
            startUps.push_back(curlStartUp());
            double o = 0;
            double c = 0;
            if (round % 2 == 0) {
                o = ourRun(root, base);
                c = curlRun(root, base);
            } else {
                c = curlRun(root, base);
                o = ourRun(root, base);
            }
            ours.push_back(o);
            curl.push_back(c);
            ratios.push_back(o / c);
        }
        const long afterKb = peakKb();
        const Spread o = spreadOf(ours);
        const Spread c = spreadOf(curl);
        const Spread r = spreadOf(ratios);
        const Spread u = spreadOf(startUps);
        std::printf("downloader: %d files x %zu KiB, %d rounds after a warm-up\n", fileCount, fileSize / 1024,
                    rounds);
        std::printf("ours:                    median %.3f s (min %.3f, max %.3f)\n", o.median, o.min, o.max);
        std::printf("curl --parallel-max 10:  median %.3f s (min %.3f, max %.3f)\n", c.median, c.min, c.max);
        std::printf("  of which starting and ending curl alone: median %.3f s\n", u.median);
        std::printf(
            "peak memory: %ld KiB before our first run, %ld KiB after the last (the served files alone "
            "are %zu KiB)\n",
            beforeKb, afterKb, fileCount * fileSize / 1024);
        std::printf("ratio of medians (ours / curl): %.2f (rounds min %.2f, max %.2f; goal <= 1.0)\n",
                    o.median / c.median, r.min, r.max);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_downloader: %s\n", error.what());
        status = 1;
    }
    server.stop();
    thread.join();
    fs::remove_all(root);
    return status;
}
