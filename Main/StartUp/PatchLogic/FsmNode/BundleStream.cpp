#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"

#include <algorithm>

BundleStream::BundleStream(const std::filesystem::path& path, respkg::FileMode mode,
                           respkg::FileAccess access, respkg::FileShare share)
    : FileStream(path, mode, access, share) {}

BundleStream::BundleStream(const std::filesystem::path& path, respkg::FileMode mode)
    : FileStream(path, mode) {}

namespace {

// Bytes per step of the main loop: a fixed trip count the compiler turns into a few whole vector
// registers; the steps start on a cache line.
constexpr std::size_t flipBlock = 256;
constexpr std::size_t cacheLine = 64;

void flipPlain(std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        data[i] ^= BundleStream::KEY;
}

// Flips `size` bytes with KEY: plain bytes up to a cache line, then whole blocks, then the rest. Every read
// pays for the whole buffer, so on x86-64 an AVX2 build of it is chosen at load time where the processor has
// it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target_clones("avx2", "default")))
#endif
void flipBytes(std::uint8_t* data, std::size_t size) {
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(data) % cacheLine;
    const std::size_t head = std::min(size, misalignment == 0 ? 0 : cacheLine - misalignment);
    flipPlain(data, head);
    std::size_t done = head;
    for (; size - done >= flipBlock; done += flipBlock) {
        std::uint8_t* block = data + done;
        for (std::size_t i = 0; i < flipBlock; ++i)
            block[i] ^= BundleStream::KEY;
    }
    flipPlain(data + done, size - done);
}

} // namespace

std::int32_t BundleStream::Read(std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count) {
    const std::int32_t n = FileStream::Read(array, offset, count);
    flipBytes(array.data(), array.size());
    return n;
}
