#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"

#include <cstring>

BundleStream::BundleStream(const std::filesystem::path& path, respkg::FileMode mode,
                           respkg::FileAccess access, respkg::FileShare share)
    : FileStream(path, mode, access, share) {}

BundleStream::BundleStream(const std::filesystem::path& path, respkg::FileMode mode)
    : FileStream(path, mode) {}

namespace {

// Bytes per step of the main loop: two vector registers of 32 bytes.
constexpr std::size_t flipStep = 64;
using Lane = std::uint8_t __attribute__((vector_size(32)));
using FlipFunction = void (*)(std::uint8_t*, const std::uint8_t*, std::size_t);

// Writes `size` bytes of `from`, each exclusive-ored with KEY, to `to`; the two may be the same.
inline void xorCopy(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
    std::size_t done = 0;
    for (; size - done >= flipStep; done += flipStep) {
        Lane low;
        Lane high;
        std::memcpy(&low, from + done, sizeof low);
        std::memcpy(&high, from + done + sizeof low, sizeof high);
        low ^= BundleStream::KEY;
        high ^= BundleStream::KEY;
        std::memcpy(to + done, &low, sizeof low);
        std::memcpy(to + done + sizeof low, &high, sizeof high);
    }
    for (; done < size; ++done)
        to[done] = from[done] ^ BundleStream::KEY;
}

void xorCopyDefault(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
    xorCopy(to, from, size);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) void xorCopyAvx2(std::uint8_t* to, const std::uint8_t* from,
                                                 std::size_t size) {
    xorCopy(to, from, size);
}
#endif

// The variant for this processor, chosen at the first call by a plain processor check: no load-time
// resolver, which would run before a sanitizer's runtime has started.
FlipFunction chosenXorCopy() {
    static const FlipFunction chosen = [] {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) return &xorCopyAvx2;
#endif
        return &xorCopyDefault;
    }();
    return chosen;
}

void flipBytes(std::uint8_t* data, std::size_t size) {
    chosenXorCopy()(data, data, size);
}

} // namespace

std::int32_t BundleStream::Read(std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count) {
    const std::int32_t n = FileStream::Read(array, offset, count);
    flipBytes(array.data(), array.size());
    return n;
}
