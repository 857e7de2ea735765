// A loaded bundle: the assets of one bundle file by location, each with its kind and stored bytes.
// Immutable once parsed; shared by the package system and the handles that load from it.
//
// Bundle file format (little-endian):
//   header   "QHBUNDLE" (8 bytes), format version u32 (= 1), content CRC-32 u32
//   content  entry count u32, then per entry:
//            location length u16, location (UTF-8), kind length u16, kind name, data length u64, data
// The kind name is an engine::kindName; parse() turns it into the kind, so an unknown one fails the bundle.
// The content CRC is the CRC-32 of the content bytes (everything after the 16-byte header).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/AssetKind.h"
#include "platform/engine/Error.h"

namespace respkg {

// A bundle's bytes are not a valid bundle, or its content CRC differs from the expected one.
class BundleError : public engine::Error {
public:
    using Error::Error;
};

struct BundleEntry {
    std::string location;
    engine::AssetKind kind = engine::AssetKind::Text;
    std::vector<std::uint8_t> bytes;
};

class Bundle {
public:
    static constexpr std::size_t headerSize = 16;

    // Parses bundle bytes; throws BundleError when malformed or when the content CRC is not `expectedCrc`.
    static std::shared_ptr<Bundle> parse(std::span<const std::uint8_t> bytes, std::uint32_t expectedCrc);
    // The bytes of a bundle holding `entries` (what the content builder writes).
    static std::vector<std::uint8_t> encode(const std::vector<BundleEntry>& entries);
    // The content CRC that encode() stored in a bundle's header.
    static std::uint32_t contentCrcOf(std::span<const std::uint8_t> bundleBytes);

    // The entry at `location`; none when the bundle does not hold it.
    const BundleEntry* find(const std::string& location) const;
    const std::map<std::string, BundleEntry>& entries() const { return entries_; }
    std::uint32_t contentCrc() const { return contentCrc_; }

private:
    std::map<std::string, BundleEntry> entries_;
    std::uint32_t contentCrc_ = 0;
};

} // namespace respkg
