// A file stream that descrambles what it reads: bundle files marked encrypted are stored with every byte
// exclusive-ored with KEY. Each Read flips the whole buffer, so a reader must use only the bytes of the
// current read. Any thread may read a stream; one stream serves one bundle and keeps no shared state (its
// own mapped window of the file at most, released when a read reaches the end of the file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/respkg/FileStream.h"
#include "platform/respkg/FileWindow.h"

class BundleStream : public respkg::FileStream {
public:
    // The scrambling key byte; the content builder scrambles with the same value.
    static constexpr std::uint8_t KEY = 0x6B;

    BundleStream(const std::filesystem::path& path, respkg::FileMode mode, respkg::FileAccess access,
                 respkg::FileShare share);
    BundleStream(const std::filesystem::path& path, respkg::FileMode mode);

    // Reads like the plain stream, then flips every element of `array` with KEY; answers the bytes read.
    // The bytes read are descrambled as they are copied from a mapping of the file, in one pass.
    std::int32_t Read(std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count) override;

private:
    enum class Reading { Undecided, Mapped, Plain };

    // Copies and descrambles up to `count` bytes from the mapping at `at` to `to`; answers the bytes copied.
    std::size_t copyMapped(std::uint8_t* to, std::int64_t at, std::size_t count);

    Reading reading_ = Reading::Undecided;
    respkg::FileWindow window_;
};
