// A file stream that descrambles what it reads: bundle files marked encrypted are stored with every byte
// exclusive-ored with KEY. Each Read flips the whole buffer, so a reader must use only the bytes of the
// current read. Any thread may read a stream; one stream serves one bundle and keeps no shared state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/respkg/FileStream.h"

class BundleStream : public respkg::FileStream {
public:
    // The scrambling key byte; the content builder scrambles with the same value.
    static constexpr std::uint8_t KEY = 0x6B;

    BundleStream(const std::filesystem::path& path, respkg::FileMode mode, respkg::FileAccess access,
                 respkg::FileShare share);
    BundleStream(const std::filesystem::path& path, respkg::FileMode mode);

    // Reads like the plain stream, then flips every element of `array` with KEY; answers the bytes read.
    std::int32_t Read(std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count) override;
};
