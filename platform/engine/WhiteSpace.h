// Unicode white space in UTF-8 text: the one blank test and trim of the system. Any thread; no state.
// White space is U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F,
// U+205F and U+3000; a malformed UTF-8 byte is not white space.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

bool isWhiteSpace(char32_t point);

// True for empty text and for text of white space only.
bool isBlank(std::string_view text);
inline bool isBlank(const std::string& text) {
    return isBlank(std::string_view(text));
}
inline bool isBlank(const char* text) {
    return isBlank(std::string_view(text));
}
// True for none as well.
bool isBlank(const std::optional<std::string>& text);

// The text without white space at either end.
std::string_view trimWhiteSpace(std::string_view text);

} // namespace engine
