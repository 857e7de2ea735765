#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/respkg/Crc32.h"

namespace {

std::uint32_t zlibCrcOf(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(::crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Random bytes with 64 spare bytes in front, so a view can start at any offset 0..63.
class Crc32Data : public ::testing::Test {
protected:
    std::span<const std::uint8_t> bytesAt(std::size_t offset, std::size_t size) {
        if (storage_.size() < offset + size) {
            storage_.resize(64 + size + 64);
            for (auto& b : storage_)
                b = static_cast<std::uint8_t>(random_());
        }
        return std::span<const std::uint8_t>(storage_).subspan(offset, size);
    }

    // Feeds `bytes` through update() in random-sized pieces, including empty and long ones.
    std::uint32_t crcInPieces(std::span<const std::uint8_t> bytes) {
        std::uniform_int_distribution<std::size_t> small(0, 70);
        std::uniform_int_distribution<std::size_t> large(0, 5000);
        respkg::Crc32 crc;
        while (!bytes.empty()) {
            const std::size_t n = std::min(bytes.size(), (random_() & 1) ? small(random_) : large(random_));
            crc.update(bytes.first(n));
            bytes = bytes.subspan(n);
        }
        return crc.value();
    }

    std::mt19937 random_{12345};

private:
    std::vector<std::uint8_t> storage_;
};

TEST(Crc32, KnownValues) {
    const std::string text = "123456789";
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    EXPECT_EQ(respkg::crc32Of(std::span(p, text.size())), 0xCBF43926u);
    EXPECT_EQ(respkg::crc32Of({}), 0u);
    respkg::Crc32 crc;
    crc.update(std::span(p, 4));
    crc.update({});
    crc.update(std::span(p + 4, 5));
    EXPECT_EQ(crc.value(), 0xCBF43926u);
}

TEST(Crc32, RepeatedBytesMatchZlibAcrossFoldSizes) {
    for (const std::uint8_t fill : {0x00, 0xFF, 0x5A}) {
        const std::vector<std::uint8_t> bytes(4096 + 17, fill);
        EXPECT_EQ(respkg::crc32Of(bytes), zlibCrcOf(bytes)) << int{fill};
    }
}

TEST_F(Crc32Data, EveryLengthUpTo1100AtEveryAlignmentMatchesZlib) {
    for (std::size_t size = 0; size <= 1100; ++size) {
        for (std::size_t offset = 0; offset < 64; ++offset) {
            const auto bytes = bytesAt(offset, size);
            ASSERT_EQ(respkg::crc32Of(bytes), zlibCrcOf(bytes)) << "size " << size << " offset " << offset;
        }
    }
}

TEST_F(Crc32Data, EveryLengthUpTo1100InPiecesMatchesZlib) {
    for (std::size_t size = 0; size <= 1100; ++size) {
        const auto bytes = bytesAt(size % 64, size);
        ASSERT_EQ(crcInPieces(bytes), zlibCrcOf(bytes)) << "size " << size;
    }
}

TEST_F(Crc32Data, LargeBuffersAtEveryAlignmentMatchZlibWholeAndInPieces) {
    for (const std::size_t size : {std::size_t{1} << 20, (std::size_t{256} << 10) + 13}) {
        for (std::size_t offset = 0; offset < 64; ++offset) {
            const auto bytes = bytesAt(offset, size);
            const std::uint32_t expected = zlibCrcOf(bytes);
            ASSERT_EQ(respkg::crc32Of(bytes), expected) << "size " << size << " offset " << offset;
            ASSERT_EQ(crcInPieces(bytes), expected) << "size " << size << " offset " << offset;
        }
    }
}

TEST_F(Crc32Data, ContinuesFromAValueTakenAfterAnyPrefix) {
    const auto bytes = bytesAt(3, 3000);
    for (std::size_t split = 0; split <= bytes.size(); split += 37) {
        respkg::Crc32 crc;
        crc.update(bytes.first(split));
        crc.update(bytes.subspan(split));
        ASSERT_EQ(crc.value(), zlibCrcOf(bytes)) << "split " << split;
    }
}

} // namespace
