// Packages of 10, 1,000, 10,000 and 50,000 bundles: the sample package plus N bundles of one tiny file
// each, built by the content builder and served by the resource server.
// Per N, in a process of its own driven at 60 frames a second like the player: manifest parse, warm
// initialisation (cached manifest read and parsed), files to download, a manifest update to a version with
// one changed bundle up to its downloader (count 1), cache clearing after that download, the longest frame
// and the peak memory after the start-up phases and after the update, and a cold start (empty data folder)
// through the download of every bundle with its longest frame. Then the player itself, warm cache and
// nothing to download, from start to the game code's quit, in alternating rounds: median time (min, max), its
// cost over N = 10 measured in the same run, the longest frame the player reports and its peak memory. Usage:
// bench_package_scale [rounds] [N...] (default 3 rounds; N = 10 is always measured, as the base).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/support/ResourceServer.h"
#include "bench/support/Spread.h"
#include "platform/respkg/PackageManifest.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<int> sizes = {10, 1000, 10000, 50000};
const std::string folder = "CDN/Quellhaven/Android/1.0";

long peakKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct Process {
    int status = -1;
    double ms = 0;
    long peakKb = 0;
};

// Runs `args` with stdout and stderr to `log`; waits and answers its status, time and peak memory.
Process run(const std::vector<std::string>& args, const fs::path& log) {
    Process result;
    const auto start = Clock::now();
    testsupport::Process child(args, testsupport::Redirections().fromNull(0).toFile(1, log).copy(1, 2));
    rusage usage{};
    const int status = child.wait(&usage);
    result.ms = msSince(start);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKb = usage.ru_maxrss;
    return result;
}

void hardLinkTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file()) fs::create_hard_link(entry.path(), to / entry.path().filename());
}

// The content of version `version` for N: the sample package and N folders of one file each; version
// 1.0.2 changes the first extra file.
void stage(const fs::path& dir, int n, const std::string& version) {
    fs::create_directories(dir);
    fs::copy(QH_SAMPLE_STAGE, dir, fs::copy_options::recursive);
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Assets/Extra/d%05d/f.txt", i);
        std::string text = "x";
        text += std::to_string(i);
        writeText(dir / name, (i == 0 && version == "1.0.2") ? std::string("changed") : text);
    }
}

// Builds <root>/warm (1.0.1) and <root>/update (1.0.1 and 1.0.2) for N, and a warm cache of 1.0.1 in
// <root>/data and <root>/data-phases. Answers the content builder's time for 1.0.1 with a --builtin step.
double prepare(const fs::path& root, int n) {
    stage(root / "stage-1.0.1", n, "1.0.1");
    stage(root / "stage-1.0.2", n, "1.0.2");
    const fs::path warm = root / "warm" / folder;
    const auto built =
        run({QH_CONTENT_BUILDER, "--content", (root / "stage-1.0.1").string(), "--version", "1.0.1",
             "--output", warm.string(), "--encrypt", "Assets/AssetBundle/Codes", "--streaming-assets",
             (root / "streaming").string(), "--builtin", "Assets/Extra/d0000"},
            root / "builder.log");
    if (built.status != 0)
        throw std::runtime_error("content builder failed: " + readText(root / "builder.log"));
    const fs::path update = root / "update" / folder;
    hardLinkTree(warm, update);
    fs::remove(update / "DefaultPackage.version");
    if (run({QH_CONTENT_BUILDER, "--content", (root / "stage-1.0.2").string(), "--version", "1.0.2",
             "--output", update.string(), "--encrypt", "Assets/AssetBundle/Codes"},
            root / "builder2.log")
            .status != 0)
        throw std::runtime_error("content builder failed for 1.0.2");
    for (const char* data : {"data", "data-phases"}) {
        const fs::path package = root / data / "DefaultPackage";
        fs::create_directories(package / "Files");
        for (const auto& entry : fs::directory_iterator(warm))
            if (entry.path().extension() == ".bundle")
                fs::create_hard_link(entry.path(), package / "Files" / entry.path().filename());
        fs::create_directories(package / "Manifests");
        fs::copy_file(warm / "DefaultPackage_1.0.1.json", package / "Manifests/DefaultPackage_1.0.1.json");
        writeText(package / "ActiveVersion", "1.0.1");
    }
    return built.ms;
}

// Updates the system once a frame at 60 frames a second until `done`; keeps the longest update.
class Frames {
public:
    explicit Frames(respkg::ResourceSystem& system) : system_(system) {}
    template <class Done>
    double until(const Done& done) {
        const auto start = Clock::now();
        auto next = start;
        while (!done()) {
            frame([&] { system_.update(); });
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        return msSince(start);
    }
    template <class Work>
    void frame(const Work& work) {
        const auto start = Clock::now();
        work();
        longest = std::max(longest, msSince(start));
    }
    double longest = 0;

private:
    respkg::ResourceSystem& system_;
};

template <class Op>
void require(const std::shared_ptr<Op>& op, const char* what) {
    if (!op->succeeded()) throw std::runtime_error(std::string(what) + ": " + op->error());
}

struct Cold {
    double ms = 0;
    double longestFrameMs = 0;
};

// A cold start of version 1.0.1 in an empty data folder: initialisation, the manifest update, the search and
// the download of every bundle, at 60 frames a second.
Cold coldStart(const fs::path& root, const std::string& server) {
    respkg::SystemSettings settings;
    settings.dataRoot = root / "data-cold";
    fs::remove_all(settings.dataRoot);
    respkg::ResourceSystem system(settings);
    Frames frames(system);
    const auto start = Clock::now();
    auto package = system.createPackage("DefaultPackage");
    const auto init = package->initializeAsync(respkg::InitializeParameters::host(
        nullptr, nullptr, std::make_shared<benchsupport::Remote>(server + "/warm/" + folder)));
    frames.until([&] { return init->isDone(); });
    require(init, "cold initialisation");
    const auto update = package->updatePackageManifestAsync("1.0.1");
    frames.until([&] { return update->isDone(); });
    require(update, "cold manifest update");
    std::shared_ptr<respkg::ResourceDownloaderOperation> downloader;
    frames.frame([&] { downloader = package->createResourceDownloader(10, 3, 60); });
    if (downloader->totalDownloadCount() != static_cast<std::int32_t>(package->manifest()->bundles.size()))
        throw std::runtime_error("the cold search missed files");
    downloader->beginDownload();
    frames.until([&] { return downloader->isDone(); });
    require(downloader, "cold download");
    const Cold cold{msSince(start), frames.longest};
    package.reset();
    fs::remove_all(settings.dataRoot);
    return cold;
}

// The phases of one N, in this process; prints one line of figures.
int phases(const fs::path& root, const std::string& server) {
    const Cold cold = coldStart(root, server); // first: one resource system at a time
    respkg::SystemSettings settings;
    settings.dataRoot = root / "data-phases";
    respkg::ResourceSystem system(settings);
    Frames frames(system);
    auto package = system.createPackage("DefaultPackage");
    const auto init = package->initializeAsync(respkg::InitializeParameters::host(
        nullptr, nullptr, std::make_shared<benchsupport::Remote>(server + "/update/" + folder)));
    const double initMs = frames.until([&] { return init->isDone(); });
    require(init, "initialisation");
    std::shared_ptr<respkg::ResourceDownloaderOperation> downloader;
    auto start = Clock::now();
    frames.frame([&] { downloader = package->createResourceDownloader(10, 3, 60); });
    const double searchMs = msSince(start);
    if (downloader->totalDownloadCount() != 0) throw std::runtime_error("the warm cache misses files");
    const long startPeakKb = peakKb();

    // The manifest's transfer alone, so that the update's time after the manifest's arrival shows.
    bool fetched = false;
    respkg::HttpRequest request;
    request.url = server + "/update/" + folder + "/DefaultPackage_1.0.2.json";
    request.timeoutSeconds = 60;
    request.maxBytes = 64u << 20;
    request.toFile = root / "fetched-manifest.json"; // as the update fetches it
    system.http().start(request, [&](respkg::HttpResult&& result) { fetched = !result.error; });
    const double fetchMs = frames.until([&] { return fetched; });
    fs::remove(*request.toFile);

    start = Clock::now();
    const auto update = package->updatePackageManifestAsync("1.0.2");
    frames.until([&] { return update->isDone(); });
    require(update, "manifest update");
    frames.frame([&] { downloader = package->createResourceDownloader(10, 3, 60); });
    const double updateMs = msSince(start);
    if (downloader->totalDownloadCount() != 1) throw std::runtime_error("expected one changed bundle");
    downloader->beginDownload();
    frames.until([&] { return downloader->isDone(); });
    require(downloader, "download");
    const auto clearing = package->clearUnusedCacheFilesAsync();
    const double clearMs = frames.until([&] { return clearing->isDone(); });
    require(clearing, "clearing");
    const long updatePeakKb = peakKb();
    const std::string text = readText(root / "warm" / folder / "DefaultPackage_1.0.1.json");
    std::vector<double> parses;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        const auto manifest = respkg::PackageManifest::parse(text);
        parses.push_back(msSince(start));
    }
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n",
                benchsupport::spreadOf(parses).median, initMs, searchMs, fetchMs, updateMs, clearMs,
                frames.longest, static_cast<double>(startPeakKb) / 1024,
                static_cast<double>(updatePeakKb) / 1024, cold.ms, cold.longestFrameMs);
    return 0;
}

struct PlayerRun {
    double ms = 0;
    long peakKb = 0;
    double longestFrame = 0;
};

PlayerRun playerRun(const fs::path& root, const std::string& server, int n) {
    const fs::path log = root / "player.log";
    const auto p = run({QH_PLAYER, "--content", QH_PLAYER_CONTENT, "--data", (root / "data").string(),
                        "--server", server + "/warm", "--auto-confirm", "--frames", "3000"},
                       log);
    const std::string out = readText(log);
    if (p.status != 0 || out.find("game code running") == std::string::npos ||
        out.find("Not found any download files !") == std::string::npos)
        throw std::runtime_error("player run for N=" + std::to_string(n) + " failed:\n" + out);
    PlayerRun result{p.ms, p.peakKb, -1};
    const auto at = out.find("longest frame ");
    if (at != std::string::npos) result.longestFrame = std::atof(out.c_str() + at + 14);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--phases") {
        try {
            return phases(argv[2], argv[3]);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "phases: %s\n", error.what());
            return 1;
        }
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (argc > 2) {
        sizes = {10};
        for (int i = 2; i < argc; ++i)
            if (std::atoi(argv[i]) > 10) sizes.push_back(std::atoi(argv[i]));
    }
    const fs::path root = fs::temp_directory_path() / ("bench-package-scale-" + std::to_string(::getpid()));
    std::optional<benchsupport::ResourceServer> server;
    int status = 0;
    try {
        std::map<int, double> buildMs;
        for (int n : sizes)
            buildMs[n] = prepare(root / std::to_string(n), n);
        server.emplace(QH_RESOURCE_SERVER, root, root / "server.log", benchsupport::ErrorOutput::inherited);
        const std::string base = server->base();
        std::printf("package_scale: the sample package plus N bundles of one tiny file, %d rounds\n\n",
                    rounds);
        std::printf("in a process of its own, 60 frames a second (ms):\n");
        std::printf("%6s %10s %8s %7s %7s %9s %7s %10s %9s %8s %10s %11s %8s %13s\n", "N", "manifest",
                    "builder", "parse", "init", "to-fetch", "fetch", "update->1", "clearing", "longest",
                    "peak start", "peak update", "cold", "cold longest");
        for (int n : sizes) {
            const fs::path dir = root / std::to_string(n);
            const auto p = run({"/proc/self/exe", "--phases", dir.string(), base + "/" + std::to_string(n)},
                               dir / "phases.log");
            const std::string out = readText(dir / "phases.log");
            if (p.status != 0) throw std::runtime_error("phases of N=" + std::to_string(n) + ": " + out);
            double f[11] = {};
            std::istringstream in(out);
            for (double& figure : f)
                in >> figure;
            const double mb =
                static_cast<double>(fs::file_size(dir / "warm" / folder / "DefaultPackage_1.0.1.json")) / 1e6;
            std::printf(
                "%6d %8.1fMB %8.0f %7.1f %7.1f %9.1f %7.1f %10.1f %9.1f %8.1f %8.1fMB %9.1fMB %8.0f %13.1f\n",
                n, mb, buildMs[n], f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10]);
        }
        std::map<int, std::vector<double>> times;
        std::map<int, std::vector<double>> overBase;
        std::map<int, double> longest;
        std::map<int, long> peak;
        for (int round = 0; round < rounds; ++round) {
            std::vector<int> order = sizes;
            if (round % 2 == 1) std::reverse(order.begin(), order.end());
            std::map<int, double> thisRound;
            for (int n : order) {
                const auto r = playerRun(root / std::to_string(n), base + "/" + std::to_string(n), n);
                thisRound[n] = r.ms;
                times[n].push_back(r.ms);
                longest[n] = std::max(longest[n], r.longestFrame);
                peak[n] = std::max(peak[n], r.peakKb);
            }
            for (int n : sizes)
                overBase[n].push_back(thisRound[n] - thisRound[sizes.front()]);
        }
        std::printf("\nplayer, warm cache, nothing to download, start to quit (ms):\n");
        std::printf("%6s %24s %26s %8s %14s %9s\n", "N", "median (min, max)", "over N=10 median (min, max)",
                    "ratio", "longest frame", "peak MB");
        const double base10 = benchsupport::spreadOf(times[sizes.front()]).median;
        for (int n : sizes) {
            const auto t = benchsupport::spreadOf(times[n]);
            const auto o = benchsupport::spreadOf(overBase[n]);
            std::printf("%6d %8.0f (%6.0f, %6.0f) %10.0f (%6.0f, %6.0f) %8.2f %11.0f ms %9.1f\n", n, t.median,
                        t.min, t.max, o.median, o.min, o.max, t.median / base10, longest[n],
                        static_cast<double>(peak[n]) / 1024);
        }
        std::printf(
            "\nbuilder: the content builder with a --builtin step; to-fetch: the search for files to "
            "download, warm; fetch: the 1.0.2 manifest's transfer alone, to a file as the update fetches it; "
            "update->1: the manifest update to "
            "1.0.2 up to its downloader (one file), transfer included; clearing: after that download; "
            "longest: the longest frame's work of all these; cold: a start in an empty data folder through "
            "the download of every bundle, with its longest frame's work\n");
        std::printf("limits at every N: no frame's work over %.1f ms (longest, cold longest, the player's "
                    "longest frame); at N=50000: warm start <= +60 ms over N=10, peak <= 50 MB\n",
                    1000.0 / 60);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_package_scale: %s\n", error.what());
        status = 1;
    }
    server.reset();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}
