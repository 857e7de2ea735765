// Downloads 200 files of 256 KiB from a loopback server with the package downloader (10 at once, size and
// CRC checks, files renamed into the cache) and with `curl --parallel --parallel-max 10`; prints the
// ratio of our time to curl's (goal: at most 1.0) and the peak memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include <httplib.h>
#include <sys/resource.h>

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
    return seconds(start);
}

double curlRun(const fs::path& root, const std::string& base) {
    fs::remove_all(root / "curl");
    fs::create_directories(root / "curl");
    const fs::path config = root / "curl.cfg";
    {
        std::ofstream out(config);
        for (int i = 0; i < fileCount; ++i)
            out << "url = \"" << base << "/f" << i << ".bundle\"\noutput = \"" << (root / "curl").string()
                << "/f" << i << ".bundle\"\n";
    }
    const std::string command =
        "curl --silent --show-error --no-progress-meter --fail --parallel --parallel-max 10 -K " +
        config.string();
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) throw std::runtime_error("curl failed");
    return seconds(start);
}

} // namespace

int main() {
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
        std::string file = "f";
        file += std::to_string(i);
        file += ".bundle";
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
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    int status = 0;
    try {
        curlRun(root, base); // warm-up
        const long beforeKb = peakKb();
        const double ours = ourRun(root, base);
        const long afterKb = peakKb();
        const double curl = curlRun(root, base);
        std::printf("downloader: %d files x %zu KiB, ours %.3f s, curl --parallel-max 10 %.3f s\n", fileCount,
                    fileSize / 1024, ours, curl);
        std::printf("peak memory: %ld KiB before our run, %ld KiB after (the files alone are %zu KiB)\n",
                    beforeKb, afterKb, fileCount * fileSize / 1024);
        std::printf("ratio (ours / curl): %.2f (goal <= 1.0)\n", ours / curl);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_downloader: %s\n", error.what());
        status = 1;
    }
    server.stop();
    thread.join();
    fs::remove_all(root);
    return status;
}
