// Reads bundle files through BundleStream (descrambling) and through the plain file stream with the same
// managed read buffer, as the bundle loader reads them; after a warm-up each round times a few passes of
// each side, alternating pass by pass. Shapes: one 64 MiB file written at once, the same written in 16 KiB
// pieces as a download stores it (the page cache then holds it in small pages), and 64 MiB of smaller
// bundles (2 MiB, 256 KiB, 48 KiB) written either way. Times are the reading thread's processor time (user and system),
// so time the thread spends preempted on a busy machine counts for neither side. Prints per shape the median
// of each side, the ratio of the medians as throughput BundleStream / plain (goal: at least 0.95) and the
// spread. Usage: bench_bundle_stream [rounds] (default 11).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"
#include "Main/StartUp/PatchLogic/FsmNode/FileStreamDecryption.h"
#include "bench/support/SideBySide.h"
#include "bench/support/Spread.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t totalBytes = 64u << 20;
// Passes over the files per side in one round, so a round lasts tens of milliseconds.
constexpr int passesPerRound = 4;
constexpr double goal = 0.95;

using benchsupport::Spread;
using benchsupport::spreadOf;

struct Shape {
    const char* name;
    std::size_t fileBytes;
    std::size_t pieceBytes; // how the file is written
};

const Shape shapes[] = {{"64 MiB written at once", totalBytes, totalBytes},
                        {"64 MiB written in 16 KiB pieces", totalBytes, 16 << 10},
                        {"256 KiB bundles written at once", 256 << 10, 256 << 10},
                        {"2 MiB bundles written at once", 2 << 20, 2 << 20},
                        {"2 MiB bundles in 16 KiB pieces", 2 << 20, 16 << 10},
                        {"48 KiB bundles in 16 KiB pieces", 48 << 10, 16 << 10}};

double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::vector<fs::path> writeFiles(const fs::path& folder, const Shape& shape) {
    std::vector<char> bytes(shape.fileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31 + 7);
    std::vector<fs::path> files;
    for (std::size_t n = 0; n < totalBytes / shape.fileBytes; ++n) {
        files.push_back(folder / (std::to_string(n) + ".bundle"));
        std::ofstream out(files.back(), std::ios::binary);
        for (std::size_t done = 0; done < bytes.size(); done += shape.pieceBytes) {
            out.write(bytes.data() + done, static_cast<std::streamsize>(shape.pieceBytes));
            out.flush();
        }
    }
    return files;
}

template <class Stream>
double readAll(const std::vector<fs::path>& files, std::vector<std::uint8_t>& buffer,
               std::uint64_t& checksum) {
    const auto size = static_cast<std::int32_t>(buffer.size());
    const double start = threadSeconds();
    for (const fs::path& path : files) {
        Stream stream(path, respkg::FileMode::Open, respkg::FileAccess::Read, respkg::FileShare::Read);
        for (;;) {
            const std::int32_t n = stream.Read(buffer, 0, size);
            if (n <= 0) break;
            checksum += buffer[0] + buffer[static_cast<std::size_t>(n) - 1];
        }
    }
    return threadSeconds() - start;
}

// Prints one shape's line; answers the ratio of the medians.
double measure(const Shape& shape, const fs::path& folder, int rounds) {
    const std::vector<fs::path> files = writeFiles(folder, shape);
    std::vector<std::uint8_t> buffer(FileStreamDecryption::ManagedReadBufferSize);
    std::uint64_t plainSum = 0;
    std::uint64_t scrambledSum = 0;
    readAll<respkg::FileStream>(files, buffer, plainSum); // warm-up: page cache, buffer, code
    readAll<BundleStream>(files, buffer, scrambledSum);
    const auto times = benchsupport::alternateRounds(
        rounds, passesPerRound, [&] { return readAll<respkg::FileStream>(files, buffer, plainSum); },
        [&] { return readAll<BundleStream>(files, buffer, scrambledSum); });
    for (const fs::path& path : files)
        fs::remove(path);
    const Spread p = spreadOf(times.first);
    const Spread s = spreadOf(times.second);
    const Spread r = spreadOf(benchsupport::ratiosOf(times.first, times.second));
    const double mib = static_cast<double>(totalBytes) * passesPerRound / (1 << 20);
    std::printf("%-34s plain %6.0f MiB/s [%6.0f %6.0f]  BundleStream %6.0f MiB/s [%6.0f %6.0f]  ratio %.2f "
                "[%.2f %.2f]\n",
                shape.name, mib / p.median, mib / p.max, mib / p.min, mib / s.median, mib / s.max,
                mib / s.min, p.median / s.median, r.min, r.max);
    return p.median / s.median;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const fs::path folder = fs::temp_directory_path() / ("bench-bundle-stream-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::printf("bundle stream: %zu KiB read buffer, %d rounds of %d passes over %zu MiB after a warm-up; "
                "throughput medians [min max], ratio BundleStream / plain\n",
                static_cast<std::size_t>(FileStreamDecryption::ManagedReadBufferSize / 1024), rounds,
                passesPerRound, totalBytes >> 20);
    double lowest = 1e9;
    for (const Shape& shape : shapes)
        lowest = std::min(lowest, measure(shape, folder, rounds));
    fs::remove_all(folder);
    std::printf("lowest ratio of medians %.2f (goal: at least %.2f): %s\n", lowest, goal,
                lowest >= goal ? "met" : "not met");
    return 0;
}
