// Reads a 64 MiB file through BundleStream (descrambling, whole buffer flipped per read) and through the
// plain file stream with the same managed read buffer; prints the throughput ratio BundleStream / plain
// (goal: at least 0.8). Best of several rounds each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"
#include "Main/StartUp/PatchLogic/FsmNode/FileStreamDecryption.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t fileBytes = 64u << 20;

template <class Stream>
double readAll(const fs::path& path, std::uint64_t& checksum) {
    const auto start = std::chrono::steady_clock::now();
    Stream stream(path, respkg::FileMode::Open, respkg::FileAccess::Read, respkg::FileShare::Read);
    std::vector<std::uint8_t> buffer(FileStreamDecryption::ManagedReadBufferSize);
    const auto size = static_cast<std::int32_t>(buffer.size());
    for (;;) {
        const std::int32_t n = stream.Read(buffer, 0, size);
        if (n <= 0) break;
        checksum += buffer[0] + buffer[static_cast<std::size_t>(n) - 1];
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    const fs::path path = fs::temp_directory_path() / ("bench-bundle-stream-" + std::to_string(::getpid()));
    {
        std::vector<char> bytes(fileBytes);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 31 + 7);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::uint64_t checksum = 0;
    double plain = 1e9;
    double scrambled = 1e9;
    for (int round = 0; round < 7; ++round) {
        plain = std::min(plain, readAll<respkg::FileStream>(path, checksum));
        scrambled = std::min(scrambled, readAll<BundleStream>(path, checksum));
    }
    fs::remove(path);
    const double mib = static_cast<double>(fileBytes) / (1 << 20);
    std::printf("bundle stream: %zu KiB buffer, plain %.0f MiB/s, BundleStream %.0f MiB/s (checksum %llu)\n",
                static_cast<std::size_t>(FileStreamDecryption::ManagedReadBufferSize / 1024), mib / plain,
                mib / scrambled, static_cast<unsigned long long>(checksum));
    std::printf("ratio (BundleStream / plain throughput): %.2f (goal >= 0.8)\n", plain / scrambled);
    return 0;
}
