#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"

#include <cstring>

BundleStream::BundleStream(const std::filesystem::path& path, respkg::FileMode mode,
                           respkg::FileAccess access, respkg::FileShare share)
    : FileStream(path, mode, access, share) {}

BundleStream::BundleStream(const std::filesystem::path& path, respkg::FileMode mode)
    : FileStream(path, mode) {}

namespace {

// Files smaller than this are read plainly and flipped in place: mapping and unmapping a file costs about as
// much as reading 200 KB, more than the one pass saves on a small file.
constexpr std::int64_t mappedFileMinimum = 1 << 20;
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

} // namespace

std::int32_t BundleStream::Read(std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count) {
    checkRead(array, offset, count);
    if (reading_ == Reading::Undecided)
        reading_ = length() >= mappedFileMinimum ? Reading::Mapped : Reading::Plain;
    const std::int64_t at = position();
    std::uint8_t* const data = array.data();
    const auto first = static_cast<std::size_t>(offset);
    const std::size_t copied =
        reading_ == Reading::Mapped ? copyMapped(data + first, at, static_cast<std::size_t>(count)) : 0;
    seek(at + static_cast<std::int64_t>(copied), respkg::SeekOrigin::Begin);
    // What the mapping did not give (a stream read plainly, a file grown since it was mapped, its end).
    std::int32_t n = static_cast<std::int32_t>(copied);
    if (n < count) n += FileStream::Read(array, offset + n, count - n);
    const FlipFunction flip = chosenXorCopy();
    flip(data, data, first);
    flip(data + first + copied, data + first + copied, array.size() - first - copied);
    return n;
}

std::size_t BundleStream::copyMapped(std::uint8_t* to, std::int64_t at, std::size_t count) {
    const FlipFunction flip = chosenXorCopy();
    std::size_t copied = 0;
    while (copied < count) {
        const auto bytes = window_.view(descriptor(), at + static_cast<std::int64_t>(copied), count - copied);
        if (bytes.empty()) break;
        flip(to + copied, bytes.data(), bytes.size());
        copied += bytes.size();
    }
    if (copied < count) window_.release();
    return copied;
}
