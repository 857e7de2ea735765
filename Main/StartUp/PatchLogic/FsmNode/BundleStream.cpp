#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"

BundleStream::BundleStream(const std::filesystem::path& path, respkg::FileMode mode,
                           respkg::FileAccess access, respkg::FileShare share)
    : FileStream(path, mode, access, share) {}

BundleStream::BundleStream(const std::filesystem::path& path, respkg::FileMode mode)
    : FileStream(path, mode) {}

namespace {

// Flips `size` bytes with KEY; built for AVX2 as well where the processor has it, since every read pays
// for the whole buffer.
__attribute__((target_clones("avx2", "default"))) void flipBytes(std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        data[i] ^= BundleStream::KEY;
}

} // namespace

std::int32_t BundleStream::Read(std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count) {
    const std::int32_t n = FileStream::Read(array, offset, count);
    flipBytes(array.data(), array.size());
    return n;
}
