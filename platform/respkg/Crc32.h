// CRC-32 (the zlib polynomial) of byte ranges and files, as the manifest records them.
// Pure functions; safe on any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace respkg {

// Running CRC-32 over bytes fed in pieces.
class Crc32 {
public:
    void update(std::span<const std::uint8_t> bytes);
    std::uint32_t value() const { return value_; }

private:
    std::uint32_t value_ = 0;
};

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes);

// CRC-32 of a whole file; throws engine::Error when it cannot be read.
std::uint32_t crc32OfFile(const std::filesystem::path& path);

} // namespace respkg
