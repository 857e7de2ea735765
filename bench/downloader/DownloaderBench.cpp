// Downloads package files from tools/resource_server (a child process on a loopback port) the way the
// player does: the engine's frame loop stepping at 60 frames a second and sleeping until the next frame,
// the resource system as its frame service, ResourcePackage::createResourceDownloader (10 at once, 3
// retries, size and CRC-32 checks, files renamed into the cache). Against it, `curl --parallel
// --parallel-max 10` writes the same files to disk. Shapes in alternating rounds after a warm-up; prints
// the median (min, max) of each side, the ratio ours / curl (goal: at most 1.0) and the peak memory of this
// process after each shape (it must not grow with the file size), and the longest frame's work of our runs
// from the start-up to the download's end beside its limit (16.7 ms). Folders go under TMPDIR.
// A fourth shape, a cold download of many tiny files, stands for a package of
// tens of thousands of bundles. Usage: bench_downloader [--full] [--rounds N] [--shape 1|2|3|4]. The default
// run is short (3 rounds, 4 x 64 MiB, 5,000 x 256 B); --full runs 20 x 64 MiB, 50,000 x 256 B and 7 rounds;
// --shape runs one shape only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "bench/support/ResourceServer.h"
#include "bench/support/SideBySide.h"
#include "bench/support/Spread.h"
#include "platform/engine/Engine.h"
#include "platform/respkg/Crc32.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Shape {
    int count;
    std::size_t size;
    double goal = 1.0; // ours / curl at most
};

double secondsSince(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

long peakKb(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// Built by appending: g++ 12 warns falsely on "f" + std::to_string(...).
std::string fileNameOf(int index) {
    std::string name = "f";
    name += std::to_string(index);
    name += ".bundle";
    return name;
}

std::string shapeName(const Shape& shape) {
    const bool mib = shape.size >= (1u << 20);
    const bool kib = shape.size >= (1u << 10);
    std::string name = std::to_string(shape.count);
    name += " x ";
    name += std::to_string(shape.size >> (mib ? 20 : kib ? 10 : 0));
    name += mib ? " MiB" : kib ? " KiB" : " B";
    return name;
}

// Writes the shape's files and their manifest (package "Bench", version "1") into `folder`, in pieces of
// 1 MiB, so that this process never holds a whole file.
void writeShape(const fs::path& folder, const Shape& shape) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::mt19937_64 random(42);
    std::vector<std::uint64_t> words(std::min<std::size_t>(shape.size, 1 << 20) / 8);
    nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
    for (int i = 0; i < shape.count; ++i) {
        std::ofstream out(folder / fileNameOf(i), std::ios::binary);
        respkg::Crc32 crc;
        for (std::size_t written = 0; written < shape.size; written += words.size() * 8) {
            for (auto& word : words)
                word = random();
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(words.data());
            crc.update(std::span(bytes, words.size() * 8));
            out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(words.size() * 8));
        }
        std::string name = "b";
        name += std::to_string(i);
        bundles.push_back({{"name", name},
                           {"file", fileNameOf(i)},
                           {"size", shape.size},
                           {"crc", crc.value()},
                           {"contentCrc", 0},
                           {"encrypted", false}});
    }
    std::ofstream(folder / "Bench_1.json") << nlohmann::ordered_json{
        {"format", 1},
        {"package", "Bench"},
        {"version", "1"},
        {"bundles", bundles},
        {"assets",
         nlohmann::ordered_json::array()}}.dump();
}

// A frame's work may take this long at 60 frames a second.
constexpr double frameLimitMs = 1000.0 / 60;

// Steps the frame loop at 60 frames a second, as the player does, until `done` holds; answers the longest
// frame's work in milliseconds.
template <class Done>
double runFrames(engine::Engine& engine, Done done) {
    const auto frameTime = std::chrono::microseconds(1'000'000 / 60);
    auto next = Clock::now();
    double longest = 0;
    while (!done()) {
        const auto start = Clock::now();
        engine.frameLoop().step();
        longest = std::max(longest, secondsSince(start) * 1000);
        next += frameTime;
        std::this_thread::sleep_until(next);
    }
    return longest;
}

struct OurRun {
    double seconds = 0;
    double longestFrameMs = 0; // from the start-up to the download's end
};

OurRun ourRun(engine::Engine& engine, const Shape& shape, const std::string& base) {
    fs::remove_all(engine.settings().dataRoot);
    respkg::ResourceSystem& system = respkg::ResourceSystem::initialize();
    auto package = system.createPackage("Bench");
    OurRun result;
    const auto must = [&](const std::shared_ptr<respkg::Operation>& op) {
        result.longestFrameMs =
            std::max(result.longestFrameMs, runFrames(engine, [&] { return op->isDone(); }));
        if (!op->succeeded()) throw std::runtime_error(op->error());
    };
    must(package->initializeAsync(
        respkg::InitializeParameters::host(nullptr, nullptr, std::make_shared<benchsupport::Remote>(base))));
    must(package->updatePackageManifestAsync("1"));
    const auto created = Clock::now();
    auto downloader = package->createResourceDownloader(10, 3, 60);
    result.longestFrameMs = std::max(result.longestFrameMs, secondsSince(created) * 1000);
    if (downloader->totalDownloadCount() != shape.count) throw std::runtime_error("unexpected file count");
    const auto start = Clock::now();
    downloader->beginDownload();
    must(downloader);
    result.seconds = secondsSince(start);
    if (package->createResourceDownloader(10, 0, 60)->totalDownloadCount() != 0)
        throw std::runtime_error("our run left files out of the cache");
    package.reset();
    respkg::ResourceSystem::destroy();
    return result;
}

double curlRun(const fs::path& work, const Shape& shape, const std::string& base) {
    const fs::path out = work / "curl";
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path config = work / "curl.cfg";
    {
        std::ofstream config_out(config);
        for (int i = 0; i < shape.count; ++i)
            config_out << "url = \"" << base << "/" << fileNameOf(i) << "\"\noutput = \""
                       << (out / fileNameOf(i)).string() << "\"\n";
    }
    const std::string command =
        "curl --silent --show-error --no-progress-meter --fail --parallel --parallel-max 10 -K '" +
        config.string() + "'";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) throw std::runtime_error("curl failed");
    const double elapsed = secondsSince(start);
    for (int i = 0; i < shape.count; ++i)
        if (fs::file_size(out / fileNameOf(i)) != shape.size)
            throw std::runtime_error("curl wrote a short file");
    return elapsed;
}

void measure(engine::Engine& engine, const fs::path& work, const Shape& shape, int rounds) {
    const fs::path served = work / "served";
    writeShape(served, shape);
    benchsupport::ResourceServer server(QH_RESOURCE_SERVER, served, work / "server.log",
                                        benchsupport::ErrorOutput::discarded);
    curlRun(work, shape, server.base()); // warm-up: page cache, server threads, both code paths
    ourRun(engine, shape, server.base());
    double longestFrameMs = 0;
    const auto times = benchsupport::alternateRounds(
        rounds, 1,
        [&] {
            const OurRun run = ourRun(engine, shape, server.base());
            longestFrameMs = std::max(longestFrameMs, run.longestFrameMs);
            return run.seconds;
        },
        [&] { return curlRun(work, shape, server.base()); });
    const auto o = benchsupport::spreadOf(times.first);
    const auto c = benchsupport::spreadOf(times.second);
    const auto r = benchsupport::spreadOf(benchsupport::ratiosOf(times.first, times.second));
    std::printf("%s, %d rounds:\n", shapeName(shape).c_str(), rounds);
    std::printf("  ours (frame loop, 60 fps): median %.3f s (min %.3f, max %.3f)\n", o.median, o.min, o.max);
    std::printf("  curl --parallel-max 10:    median %.3f s (min %.3f, max %.3f)\n", c.median, c.min, c.max);
    std::printf("  ours / curl: %.2f (rounds min %.2f, max %.2f; goal <= %.1f)\n", r.median, r.min, r.max,
                shape.goal);
    std::printf("  longest frame's work, start-up and download, all rounds: %.1f ms (limit %.1f ms)\n",
                longestFrameMs, frameLimitMs);
    std::printf("  peak memory of this process so far: %ld KiB\n", peakKb(RUSAGE_SELF));
    std::fflush(stdout);
    fs::remove_all(served);
    fs::remove_all(work / "curl");
}

} // namespace

int main(int argc, char** argv) {
    bool full = false;
    int rounds = 0;
    int only = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--full") {
            full = true;
        } else if (arg == "--shape" && i + 1 < argc) {
            only = std::atoi(argv[++i]);
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_downloader [--full] [--rounds N] [--shape 1|2|3|4]\n");
            return 2;
        }
    }
    if (rounds == 0) rounds = full ? 7 : 3;
    // The fourth shape is a cold download of a package of many tiny bundles (50,000 with --full).
    const std::vector<Shape> shapes = {
        {200, 256 << 10}, {2000, 16 << 10}, {full ? 20 : 4, 64 << 20}, {full ? 50000 : 5000, 256}};
    std::string pattern = (fs::temp_directory_path() / "bench-downloader-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path work = pattern;
    int status = 0;
    try {
        engine::EngineSettings settings;
        settings.builtinRoot = work / "builtin";
        settings.streamingAssetsRoot = work / "streaming";
        settings.dataRoot = work / "data";
        engine::Engine engine(settings);
        for (std::size_t i = 0; i < shapes.size(); ++i)
            if (only == 0 || only == static_cast<int>(i) + 1) measure(engine, work, shapes[i], rounds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_downloader: %s\n", error.what());
        status = 1;
    }
    fs::remove_all(work);
    return status;
}
