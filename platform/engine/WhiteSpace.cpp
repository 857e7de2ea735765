/*
 * Trims UTF-8 text one code point at a time; the blank tests reuse the trim, so they share its
 * definition of white space.
 */
#include "platform/engine/WhiteSpace.h"

#include "platform/engine/Utf8.h"

namespace engine {

bool isWhiteSpace(char32_t point) {
    switch (point) {
    case 0x20:
    case 0x85:
    case 0xa0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202f:
    case 0x205f:
    case 0x3000:
        return true;
    default:
        return (point >= 0x09 && point <= 0x0d) || (point >= 0x2000 && point <= 0x200a);
    }
}

bool isBlank(std::string_view text) {
    return trimWhiteSpace(text).empty();
}

bool isBlank(const std::optional<std::string>& text) {
    return !text || isBlank(std::string_view(*text));
}

std::string_view trimWhiteSpace(std::string_view text) {
    // A begin equal to the size means no visible character yet. For " a b " (size 5) begin becomes
    // 1 and end 4, which gives "a b".
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const auto byte = static_cast<unsigned char>(text[i]);
        // A malformed sequence decodes to U+FFFD, which is not white space either.
        const char32_t point = byte < 0x80 ? (++i, char32_t{byte}) : decodeUtf8(text, i);
        if (isWhiteSpace(point)) continue;
        if (begin == text.size()) begin = start;
        // The index is already past the whole sequence here, so end is exclusive and a multi-byte
        // character is not cut.
        end = i;
    }
    return begin == text.size() ? std::string_view() : text.substr(begin, end - begin);
}

} // namespace engine
