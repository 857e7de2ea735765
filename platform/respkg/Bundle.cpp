/*
 * Reads and writes the binary bundle format. Parsing checks the magic, the version and the CRC
 * before it looks at an entry, then walks the entries with a reader that throws instead of running
 * past the end. Encoding builds the content first, because the header carries its CRC. Both
 * directions must keep the same field widths and order.
 */
#include "platform/respkg/Bundle.h"

#include <cstring>

#include "platform/respkg/Crc32.h"

namespace respkg {
namespace {

constexpr char magic[8] = {'Q', 'H', 'B', 'U', 'N', 'D', 'L', 'E'};
constexpr std::uint32_t formatVersion = 1;

// A cursor over borrowed bytes: the buffer must outlive it and the spans it returns. A read that
// does not fit throws before the position moves.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t number(std::size_t width) {
        need(width);
        std::uint64_t value = 0;
        // Lowest byte first: 0x01 0x02 with width 2 gives 1 + 2 * 256 = 513. The width must not
        // exceed 8, the size of the result.
        for (std::size_t i = 0; i < width; ++i)
            value |= static_cast<std::uint64_t>(bytes_[at_ + i]) << (8 * i);
        at_ += width;
        return value;
    }
    std::span<const std::uint8_t> take(std::uint64_t count) {
        need(count);
        auto piece = bytes_.subspan(at_, static_cast<std::size_t>(count));
        at_ += static_cast<std::size_t>(count);
        return piece;
    }
    std::string text(std::size_t count) {
        auto piece = take(count);
        return std::string(piece.begin(), piece.end());
    }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    void need(std::uint64_t count) const {
        // The position never exceeds the size, so this subtraction cannot wrap; adding a 64-bit
        // count from the file to the position could.
        if (count > bytes_.size() - at_) throw BundleError("bundle is truncated");
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

void put(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putText(std::vector<std::uint8_t>& out, const std::string& text) {
    // The length field has two bytes, so 65535 bytes is the longest text that fits.
    if (text.size() > 0xFFFF) throw BundleError("bundle text too long: " + text.substr(0, 64));
    put(out, text.size(), 2);
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

std::shared_ptr<Bundle> Bundle::parse(std::span<const std::uint8_t> bytes, std::uint32_t expectedCrc) {
    if (bytes.size() < headerSize || std::memcmp(bytes.data(), magic, sizeof magic) != 0)
        throw BundleError("not a bundle file (bad header)");
    Reader header(bytes.subspan(sizeof magic, headerSize - sizeof magic));
    if (header.number(4) != formatVersion) throw BundleError("unsupported bundle format version");
    const auto storedCrc = static_cast<std::uint32_t>(header.number(4));
    const auto content = bytes.subspan(headerSize);
    const std::uint32_t actualCrc = crc32Of(content);
    // Both CRCs must equal the caller's, so a bundle with other content fails even if its own
    // header agrees with that content.
    if (actualCrc != expectedCrc || storedCrc != expectedCrc)
        throw BundleError("bundle content CRC mismatch: expected " + std::to_string(expectedCrc) +
                          ", found " + std::to_string(actualCrc));
    auto bundle = std::make_shared<Bundle>();
    bundle->contentCrc_ = actualCrc;
    Reader reader(content);
    const std::uint64_t count = reader.number(4);
    for (std::uint64_t i = 0; i < count; ++i) {
        BundleEntry entry;
        entry.location = reader.text(static_cast<std::size_t>(reader.number(2)));
        const std::string kind = reader.text(static_cast<std::size_t>(reader.number(2)));
        const auto known = engine::kindFromName(kind);
        if (!known)
            throw BundleError("bundle entry " + entry.location + " has an unknown asset kind \"" + kind +
                              "\"");
        entry.kind = *known;
        auto data = reader.take(reader.number(8));
        entry.bytes.assign(data.begin(), data.end());
        // Copied because the entry is moved into the map next, while the key and the error message
        // still need the location.
        const std::string location = entry.location;
        if (!bundle->entries_.emplace(location, std::move(entry)).second)
            throw BundleError("bundle holds the location twice: " + location);
    }
    // Bytes left after the last counted entry mean that the count and the content disagree.
    if (!reader.atEnd()) throw BundleError("bundle has trailing bytes");
    return bundle;
}

std::vector<std::uint8_t> Bundle::encode(const std::vector<BundleEntry>& entries) {
    std::vector<std::uint8_t> content;
    put(content, entries.size(), 4);
    for (const auto& entry : entries) {
        putText(content, entry.location);
        putText(content, std::string(engine::kindName(entry.kind)));
        put(content, entry.bytes.size(), 8);
        content.insert(content.end(), entry.bytes.begin(), entry.bytes.end());
    }
    // With no entries the content is just the 4-byte count, so the result is 16 + 4 = 20 bytes.
    std::vector<std::uint8_t> out(magic, magic + sizeof magic);
    put(out, formatVersion, 4);
    put(out, crc32Of(content), 4);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

std::uint32_t Bundle::contentCrcOf(std::span<const std::uint8_t> bundleBytes) {
    if (bundleBytes.size() < headerSize) throw BundleError("not a bundle file (bad header)");
    // The CRC follows the 8-byte magic and the 4-byte version. It is returned as stored, without
    // being compared with the content.
    Reader reader(bundleBytes.subspan(12, 4));
    return static_cast<std::uint32_t>(reader.number(4));
}

const BundleEntry* Bundle::find(const std::string& location) const {
    auto it = entries_.find(location);
    // The pointer leads into the map, so it is good only while the bundle lives.
    return it == entries_.end() ? nullptr : &it->second;
}

} // namespace respkg
