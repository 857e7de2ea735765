#include "platform/respkg/Crc32.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>

#include <zlib.h>

#include "platform/engine/Error.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RESPKG_CRC32_CLMUL 1
#endif

namespace respkg {

namespace {

std::uint32_t zlibCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
        crc = static_cast<std::uint32_t>(::crc32(crc, data, piece));
        data += piece;
        size -= piece;
    }
    return crc;
}

#ifdef RESPKG_CRC32_CLMUL

// Folding in the bit-reflected domain. A 128-bit lane loaded little-endian holds the coefficient of
// x^(127-j) in bit j, so its low quadword H carries x^64..x^127 and its high quadword L x^0..x^63:
// A = H*x^64 + L. Moving A forward over D more bits means A*x^D = H*x^(D+64) + L*x^D (mod P).
// A carry-less product of a 64-bit reflected value with a 33-bit constant whose bit i stands for
// x^(32-i) lands in the 128-bit lane scaled by x^32, so the constants are
//   low:  x^(D+32) mod P,   high: x^(D-32) mod P,
// each bit-reflected to 32 bits and shifted left by one.

// x^n mod P, bit-reflected (bit i is the coefficient of x^(31-i)); P is 0xEDB88320 reflected.
constexpr std::uint32_t xPowModP(unsigned n) {
    std::uint32_t r = 0x80000000u; // x^0
    for (unsigned i = 0; i < n; ++i)
        r = (r >> 1) ^ ((r & 1u) ? 0xEDB88320u : 0u);
    return r;
}

constexpr std::uint64_t foldConstant(unsigned power) {
    return std::uint64_t{xPowModP(power)} << 1;
}

constexpr std::uint64_t fold512Low = foldConstant(512 + 32);
constexpr std::uint64_t fold512High = foldConstant(512 - 32);
constexpr std::uint64_t fold128Low = foldConstant(128 + 32);
constexpr std::uint64_t fold128High = foldConstant(128 - 32);

// Smallest input worth the vector path; shorter ones go to zlib.
constexpr std::size_t clmulMinimum = 256;

bool clmulSupported() {
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}

__attribute__((target("pclmul,sse4.1"))) __m128i fold(__m128i acc, __m128i constants, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(acc, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(acc, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse4.1"))) __m128i load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// CRC of `size` bytes (a multiple of 64, at least 64) continuing from zlib-style value `crc`.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t clmulCrc(std::uint32_t crc, const std::uint8_t* data,
                                                                std::size_t size) {
    const __m128i k512 =
        _mm_set_epi64x(static_cast<long long>(fold512High), static_cast<long long>(fold512Low));
    const __m128i k128 =
        _mm_set_epi64x(static_cast<long long>(fold128High), static_cast<long long>(fold128Low));

    __m128i x0 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(~crc)));
    __m128i x1 = load(data + 16);
    __m128i x2 = load(data + 32);
    __m128i x3 = load(data + 48);
    for (std::size_t at = 64; at < size; at += 64) {
        x0 = fold(x0, k512, load(data + at));
        x1 = fold(x1, k512, load(data + at + 16));
        x2 = fold(x2, k512, load(data + at + 32));
        x3 = fold(x3, k512, load(data + at + 48));
    }
    __m128i x = fold(x0, k128, x1);
    x = fold(x, k128, x2);
    x = fold(x, k128, x3);

    // x*x^32 mod P is the register; zlib reduces the last 16 bytes from a zero register (~0 in, ~ out).
    alignas(16) std::array<std::uint8_t, 16> last{};
    _mm_store_si128(reinterpret_cast<__m128i*>(last.data()), x);
    return zlibCrc(0xFFFFFFFFu, last.data(), last.size());
}

#endif

} // namespace

void Crc32::update(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
#ifdef RESPKG_CRC32_CLMUL
    if (left >= clmulMinimum && clmulSupported()) {
        const std::size_t folded = left & ~std::size_t{63};
        value_ = clmulCrc(value_, data, folded);
        data += folded;
        left -= folded;
    }
#endif
    value_ = zlibCrc(value_, data, left);
}

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) {
    Crc32 crc;
    crc.update(bytes);
    return crc.value();
}

std::uint32_t crc32OfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw engine::Error("cannot open file " + path.string());
    Crc32 crc;
    std::array<std::uint8_t, 64 * 1024> buffer{};
    while (in) {
        in.read(reinterpret_cast<char*>(buffer.data()), buffer.size());
        crc.update(std::span(buffer.data(), static_cast<std::size_t>(in.gcount())));
    }
    if (in.bad()) throw engine::Error("cannot read file " + path.string());
    return crc.value();
}

} // namespace respkg
