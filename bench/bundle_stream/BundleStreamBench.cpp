// Reads a 64 MiB file through BundleStream (descrambling, whole buffer flipped per read) and through the
// plain file stream with the same managed read buffer; after a warm-up each round times a few passes of
// each side, alternating pass by pass. Times are the reading thread's processor time (user and system), so
// time the thread spends preempted on a busy machine counts for neither side. Prints the median of each
// side, the ratio of the medians as throughput BundleStream / plain (goal: at least 0.8) and the spread.
// Usage: bench_bundle_stream [rounds] (default 11).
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

constexpr std::size_t fileBytes = 64u << 20;
// Passes over the file per side in one round, so a round lasts tens of milliseconds.
constexpr int passesPerRound = 4;

using benchsupport::Spread;
using benchsupport::spreadOf;

double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <class Stream>
double readOnce(const fs::path& path, std::vector<std::uint8_t>& buffer, std::uint64_t& checksum) {
    const auto size = static_cast<std::int32_t>(buffer.size());
    const double start = threadSeconds();
    Stream stream(path, respkg::FileMode::Open, respkg::FileAccess::Read, respkg::FileShare::Read);
    for (;;) {
        const std::int32_t n = stream.Read(buffer, 0, size);
        if (n <= 0) break;
        checksum += buffer[0] + buffer[static_cast<std::size_t>(n) - 1];
    }
    return threadSeconds() - start;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const fs::path path = fs::temp_directory_path() / ("bench-bundle-stream-" + std::to_string(::getpid()));
    {
        std::vector<char> bytes(fileBytes);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 31 + 7);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> buffer(FileStreamDecryption::ManagedReadBufferSize);
    std::uint64_t plainSum = 0;
    std::uint64_t scrambledSum = 0;
    readOnce<respkg::FileStream>(path, buffer, plainSum); // warm-up: page cache, buffer, code
    readOnce<BundleStream>(path, buffer, scrambledSum);
    const auto times = benchsupport::alternateRounds(
        rounds, passesPerRound, [&] { return readOnce<respkg::FileStream>(path, buffer, plainSum); },
        [&] { return readOnce<BundleStream>(path, buffer, scrambledSum); });
    fs::remove(path);
    const Spread p = spreadOf(times.first);
    const Spread s = spreadOf(times.second);
    const Spread r = spreadOf(benchsupport::ratiosOf(times.first, times.second));
    const double mib = static_cast<double>(fileBytes) * passesPerRound / (1 << 20);
    std::printf(
        "bundle stream: %zu KiB buffer, %d rounds of %d x %zu MiB after a warm-up (checksums %llu %llu)\n",
        static_cast<std::size_t>(FileStreamDecryption::ManagedReadBufferSize / 1024), rounds, passesPerRound,
        fileBytes >> 20, static_cast<unsigned long long>(plainSum),
        static_cast<unsigned long long>(scrambledSum));
    std::printf("plain:        median %.0f MiB/s (min %.0f, max %.0f)\n", mib / p.median, mib / p.max,
                mib / p.min);
    std::printf("BundleStream: median %.0f MiB/s (min %.0f, max %.0f)\n", mib / s.median, mib / s.max,
                mib / s.min);
    std::printf(
        "ratio of medians (BundleStream / plain throughput): %.2f (rounds min %.2f, max %.2f; goal >= "
        "0.8)\n",
        p.median / s.median, r.min, r.max);
    return 0;
}
