// The built-in file list "BuildinFileManifest" of a package of many bundles, written compact as the content
// builder writes it, read the way the player reads it: the first StreamingAssetsHelper::FileExists of the
// process, inside one frame. Against it, in processes of their own and alternating rounds: nlohmann-json's
// parse of the same file into a set of names (what a developer would write), and the built-in resource
// loader's general record road (engine::BuiltinResources, the list's reader before). Prints the median
// (min, max) of each and the ratio ours / nlohmann; goal: the read fits in a frame (at most 50 ms).
// Usage: bench_builtin_list [rounds] [names] (default 7 rounds of 50,000 names).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Main/Support/BuildinFileManifest.h"
#include "Main/Support/StreamingAssetsHelper.h"
#include "bench/support/Spread.h"
#include "platform/engine/Engine.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The names of a package's bundle files, one per folder, as the content builder names them.
void writeList(const fs::path& builtin, int count) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "assets_extra_d%05d_%08x.bundle", i, i * 2654435761u);
        list.push_back(name);
    }
    const nlohmann::ordered_json record = {{"type", "BuildinFileManifest"},
                                           {"fields", {{"BuildinFiles", list}}}};
    fs::create_directories(builtin);
    std::ofstream(builtin / "BuildinFileManifest.record.json") << record.dump();
}

// One read in this process; prints its milliseconds.
int readOnce(const std::string& road, const fs::path& builtin) {
    engine::EngineSettings settings;
    settings.builtinRoot = builtin;
    engine::Engine engine(settings);
    const std::string probe = "assets_extra_d00007_" + std::string("x");
    std::size_t count = 0;
    const auto start = Clock::now();
    if (road == "ours") {
        count = StreamingAssetsHelper::FileExists("DefaultPackage", probe) ? 1 : 0;
    } else if (road == "nlohmann") {
        std::ifstream in(builtin / "BuildinFileManifest.record.json", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const nlohmann::json json = nlohmann::json::parse(text);
        std::unordered_set<std::string> names;
        for (const auto& name : json.at("fields").at("BuildinFiles"))
            names.insert(name.get<std::string>());
        count = names.count(probe);
    } else {
        BuildinFileManifest::Register(engine.records());
        const auto list = engine.builtins().load<BuildinFileManifest>("BuildinFileManifest");
        std::unordered_set<std::string> names(list->BuildinFiles.begin(), list->BuildinFiles.end());
        count = names.count(probe);
    }
    std::printf("%.2f %zu\n", msSince(start), count);
    return 0;
}

double runRoad(const std::string& road, const fs::path& builtin, const fs::path& log) {
    testsupport::Process reader({"/proc/self/exe", "--once", road, builtin.string()},
                                testsupport::Redirections().toFile(1, log));
    const int status = reader.wait();
    std::ifstream in(log);
    double ms = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(in >> ms))
        throw std::runtime_error("the " + road + " read failed");
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--once") return readOnce(argv[2], argv[3]);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50000;
    const fs::path root = fs::temp_directory_path() / ("bench-builtin-list-" + std::to_string(::getpid()));
    int status = 0;
    try {
        writeList(root / "builtin", count);
        const std::vector<std::string> roads = {"ours", "nlohmann", "record"};
        std::vector<std::vector<double>> times(roads.size());
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            std::vector<double> thisRound(roads.size());
            for (std::size_t k = 0; k < roads.size(); ++k) {
                const std::size_t i = round % 2 == 0 ? k : roads.size() - 1 - k;
                thisRound[i] = runRoad(roads[i], root / "builtin", root / "read.log");
                times[i].push_back(thisRound[i]);
            }
            ratios.push_back(thisRound[0] / thisRound[1]);
        }
        std::printf(
            "builtin_list: %d names (%.1f MB, compact), first read in a fresh process, %d rounds (ms)\n",
            count, static_cast<double>(fs::file_size(root / "builtin/BuildinFileManifest.record.json")) / 1e6,
            rounds);
        const char* labels[] = {"ours (StreamingAssetsHelper)", "nlohmann::json + set",
                                "general record loader"};
        for (std::size_t i = 0; i < roads.size(); ++i) {
            const auto s = benchsupport::spreadOf(times[i]);
            std::printf("  %-30s median %6.1f (min %6.1f, max %6.1f)\n", labels[i], s.median, s.min, s.max);
        }
        const auto r = benchsupport::spreadOf(ratios);
        std::printf("  ours / nlohmann: %.2f (min %.2f, max %.2f); goal: ours <= 50 ms (one frame)\n",
                    r.median, r.min, r.max);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_builtin_list: %s\n", error.what());
        status = 1;
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}
