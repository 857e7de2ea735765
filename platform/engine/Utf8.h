// UTF-8 decoding shared by the JSON writer and the Java string conversion, encoding shared by the manifest
// reader and the Java string conversion, and the byte-order mark that text read from files drops.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Decodes the UTF-8 sequence at text[i] and moves i past it; a malformed sequence (bad lead or
// continuation byte, truncation, overlong form, surrogate, beyond U+10FFFF) gives U+FFFD and one byte.
inline char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    auto malformed = [&i] {
        ++i;
        return char32_t{0xfffd};
    };
    if (lead >= 0xf8 || (lead >= 0x80 && lead < 0xc2) || i + length > text.size()) return malformed();
    char32_t point = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if ((byte & 0xc0) != 0x80) return malformed();
        point = (point << 6) | (byte & 0x3f);
    }
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    if (overlong || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) return malformed();
    i += length;
    return point;
}

// Appends `point` (at most U+10FFFF) to `out` as UTF-8.
inline void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xc0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3f));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xe0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (point & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (point & 0x3f));
    }
}

// The text without a leading UTF-8 byte-order mark (EF BB BF).
inline std::string_view withoutByteOrderMark(std::string_view text) {
    return text.starts_with("\xef\xbb\xbf") ? text.substr(3) : text;
}

} // namespace engine
