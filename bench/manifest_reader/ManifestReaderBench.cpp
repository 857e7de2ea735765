// Reads the manifest of a package of the sample's shape with 50,000 more bundles of one file each (as
// bench_package_scale builds it, about 11.5 MB) into a PackageManifest, by the product's reader and by
// simdjson (On Demand, the parser a user would pick for speed, and its DOM parser, which checks the whole
// text) filling the same records with the same name check and index, in alternating rounds. Each side starts
// from the file on disk: ours reads it whole (the local manifest at initialisation) and a piece at a time (a
// downloaded one); simdjson loads it into its padded buffer. Thread CPU time, so time preempted on a busy
// machine counts for neither side. Prints the median, min and max of each side and of the ratio simdjson time
// / ours (above 1: ours is faster). Usage: bench_manifest_reader [rounds] [bundles] (default 15 rounds, 50000
// bundles).
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <simdjson.h>

#include "bench/support/SideBySide.h"
#include "bench/support/Spread.h"
#include "platform/engine/AssetKind.h"
#include "platform/respkg/PackageCache.h"
#include "platform/respkg/PackageManifest.h"
#include "platform/respkg/PackagePaths.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::spreadOf;
using respkg::PackageManifest;

double threadMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The sample package's shape plus `extra` bundles of one text asset each, written compact as the builder
// does.
std::string manifestText(int extra) {
    PackageManifest manifest;
    manifest.packageName = "DefaultPackage";
    manifest.version = "1.0.1";
    for (int i = 0; i < extra; ++i) {
        char folder[32];
        std::snprintf(folder, sizeof folder, "d%05d", i);
        respkg::BundleInfo bundle;
        bundle.name = std::string("assets_extra_") + folder;
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08x", 0x9e3779b9u * static_cast<unsigned>(i + 1));
        bundle.fileName = bundle.name + "_" + crc + ".bundle";
        bundle.fileSize = 96 + static_cast<std::uint64_t>(i % 7);
        bundle.fileCrc = 0x9e3779b9u * static_cast<std::uint32_t>(i + 1);
        bundle.contentCrc = 0x85ebca6bu * static_cast<std::uint32_t>(i + 1);
        bundle.encrypted = i % 5 == 0;
        manifest.addAsset(
            {std::string("Assets/Extra/") + folder + "/f.txt", engine::AssetKind::Text, bundle.name});
        manifest.bundles.push_back(std::move(bundle));
    }
    manifest.index();
    return manifest.write();
}

// The local manifest's road at initialisation: the text read whole, then parsed.
std::string readWhole(const fs::path& path) {
    auto text = respkg::PackageCache::readTextFile(path);
    if (!text) throw std::runtime_error("cannot read " + path.string());
    return std::move(*text);
}

void requireFields(int seen, int all, const char* what) {
    if (seen != all) throw respkg::ManifestError(std::string("manifest ") + what + " misses a member");
}

// Calls take(key, value) for each member of `object`, from simdjson's On Demand or DOM parser.
template <class Take>
void eachMember(simdjson::ondemand::object object, Take take) {
    for (auto field : object)
        take(std::string_view(field.unescaped_key()), field.value());
}
template <class Take>
void eachMember(simdjson::dom::object object, Take take) {
    for (auto [key, value] : object)
        take(key, value);
}

template <class Object>
respkg::BundleInfo bundleOf(Object object) {
    respkg::BundleInfo bundle;
    int seen = 0;
    eachMember(object, [&](std::string_view key, auto value) {
        if (key == "name") {
            bundle.name = std::string_view(value.get_string());
            seen |= 1;
        } else if (key == "file") {
            bundle.fileName = std::string_view(value.get_string());
            seen |= 2;
        } else if (key == "size") {
            bundle.fileSize = value.get_uint64();
            seen |= 4;
        } else if (key == "crc") {
            bundle.fileCrc = static_cast<std::uint32_t>(value.get_uint64());
            seen |= 8;
        } else if (key == "contentCrc") {
            bundle.contentCrc = static_cast<std::uint32_t>(value.get_uint64());
            seen |= 16;
        } else if (key == "encrypted") {
            bundle.encrypted = value.get_bool();
            seen |= 32;
        }
    });
    requireFields(seen, 63, "bundle");
    if (const auto problem = respkg::remoteFileNameProblem(bundle.fileName))
        throw respkg::ManifestError("manifest bundle file refused: " + *problem);
    return bundle;
}

template <class Object>
respkg::AssetInfo assetOf(Object object) {
    respkg::AssetInfo asset;
    int seen = 0;
    eachMember(object, [&](std::string_view key, auto value) {
        if (key == "location") {
            asset.location = std::string_view(value.get_string());
            seen |= 1;
        } else if (key == "kind") {
            const auto kind = engine::kindFromName(std::string_view(value.get_string()));
            if (!kind) throw respkg::ManifestError("manifest asset kind unknown");
            asset.kind = *kind;
            seen |= 2;
        } else if (key == "bundle") {
            asset.bundle = std::string_view(value.get_string());
            seen |= 4;
        }
    });
    requireFields(seen, 7, "asset");
    return asset;
}

// The records of the manifest's top-level `document`, from either parser.
template <class Object>
PackageManifest manifestOf(Object document) {
    PackageManifest manifest;
    eachMember(document, [&](std::string_view key, auto value) {
        if (key == "format") {
            if (value.get_uint64() != 1) throw respkg::ManifestError("unsupported manifest format");
        } else if (key == "package") {
            manifest.packageName = std::string_view(value.get_string());
        } else if (key == "version") {
            manifest.version = std::string_view(value.get_string());
        } else if (key == "bundles") {
            for (auto element : value.get_array())
                manifest.bundles.push_back(bundleOf(Object(element.get_object())));
        } else if (key == "assets") {
            for (auto element : value.get_array())
                manifest.addAsset(assetOf(Object(element.get_object())));
        }
    });
    manifest.index();
    return manifest;
}

// The same records from simdjson's On Demand parser.
PackageManifest simdjsonRead(simdjson::ondemand::parser& parser, const fs::path& path) {
    const simdjson::padded_string json = simdjson::padded_string::load(path.string());
    simdjson::ondemand::document document = parser.iterate(json);
    return manifestOf(simdjson::ondemand::object(document.get_object()));
}

// The same records from simdjson's DOM parser, which checks the whole text as On Demand does not: On Demand
// takes members it skips unchecked ({"x":01}, {"x":"\q"}, {"x":[1,,2]}), which the manifest reader refuses.
PackageManifest domRead(simdjson::dom::parser& parser, const fs::path& path) {
    const simdjson::dom::element document = parser.load(path.string());
    return manifestOf(simdjson::dom::object(document.get_object()));
}

void checkSame(const PackageManifest& a, const PackageManifest& b) {
    bool same = a.packageName == b.packageName && a.version == b.version &&
                a.bundles.size() == b.bundles.size() && a.assetCount() == b.assetCount();
    for (std::size_t i = 0; same && i < a.bundles.size(); ++i)
        same = a.bundles[i].fileName == b.bundles[i].fileName &&
               a.bundles[i].fileCrc == b.bundles[i].fileCrc &&
               a.bundles[i].encrypted == b.bundles[i].encrypted;
    for (std::size_t i = 0; same && i < a.assetCount(); ++i)
        same = a.asset(i).location == b.asset(i).location;
    if (!same) throw std::runtime_error("the two readers read different manifests");
}

template <class Read>
double timed(Read read, std::size_t& sink) {
    const double start = threadMs();
    const PackageManifest manifest = read();
    const double ms = threadMs() - start;
    sink += manifest.bundles.size();
    return ms;
}

void print(const char* side, const benchsupport::Spread& s, double megabytes) {
    std::printf("%-28s median %7.2f ms (min %7.2f, max %7.2f)  %6.0f MB/s\n", side, s.median, s.min, s.max,
                megabytes / (s.median / 1e3));
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    const int bundles = argc > 2 ? std::atoi(argv[2]) : 50000;
    const char* tmp = std::getenv("TMPDIR");
    const fs::path dir =
        fs::path(tmp && *tmp ? tmp : "/tmp") / ("qh-manifest-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "DefaultPackage_1.0.1.json";
    std::ofstream(path, std::ios::binary) << manifestText(bundles);
    const double megabytes = static_cast<double>(fs::file_size(path)) / 1e6;
    int status = 0;
    try {
        simdjson::ondemand::parser parser;
        simdjson::dom::parser domParser;
        checkSame(PackageManifest::parse(readWhole(path)), simdjsonRead(parser, path));
        checkSame(PackageManifest::parse(readWhole(path)), domRead(domParser, path));
        std::size_t sink = 0;
        const auto whole = benchsupport::alternateRounds(
            rounds, 1, [&] { return timed([&] { return PackageManifest::parse(readWhole(path)); }, sink); },
            [&] { return timed([&] { return simdjsonRead(parser, path); }, sink); });
        const auto streamed = benchsupport::alternateRounds(
            rounds, 1,
            [&] {
                return timed(
                    [&] {
                        std::ifstream in(path, std::ios::binary);
                        return PackageManifest::parse(in);
                    },
                    sink);
            },
            [&] { return timed([&] { return simdjsonRead(parser, path); }, sink); });
        const auto dom = benchsupport::alternateRounds(
            rounds, 1, [&] { return timed([&] { return PackageManifest::parse(readWhole(path)); }, sink); },
            [&] { return timed([&] { return domRead(domParser, path); }, sink); });
        std::printf("manifest of %d bundles: %.1f MB, %d rounds, sides alternating\n", bundles, megabytes,
                    rounds);
        print("ours, text read whole", spreadOf(whole.first), megabytes);
        print("ours, read in pieces", spreadOf(streamed.first), megabytes);
        print("simdjson On Demand", spreadOf(whole.second), megabytes);
        print("simdjson DOM (checks all)", spreadOf(dom.second), megabytes);
        const auto r1 = spreadOf(benchsupport::ratiosOf(whole.second, whole.first));
        const auto r2 = spreadOf(benchsupport::ratiosOf(streamed.second, streamed.first));
        std::printf("ratio simdjson / ours (whole):     median %.2f (min %.2f, max %.2f)\n", r1.median,
                    r1.min, r1.max);
        std::printf("ratio simdjson / ours (in pieces): median %.2f (min %.2f, max %.2f)\n", r2.median,
                    r2.min, r2.max);
        const auto r3 = spreadOf(benchsupport::ratiosOf(dom.second, dom.first));
        std::printf("ratio simdjson DOM / ours (whole): median %.2f (min %.2f, max %.2f)\n", r3.median,
                    r3.min, r3.max);
        std::printf("(checksum %zu)\n", sink);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_manifest_reader: %s\n", error.what());
        status = 1;
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return status;
}
