#include "platform/respkg/Crc32.h"

#include <array>
#include <fstream>
#include <limits>

#include <zlib.h>

#include "platform/engine/Error.h"

namespace respkg {

void Crc32::update(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
        value_ = static_cast<std::uint32_t>(::crc32(value_, data, piece));
        data += piece;
        left -= piece;
    }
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
