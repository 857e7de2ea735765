/*
 * Checks trimming and the blank test on UTF-8 text, where white space may take several bytes, and
 * the reading of a text resource that begins with a byte order mark.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/WhiteSpace.h"

namespace {

struct TrimCase {
    const char* text;
    const char* trimmed;
};

class Trim : public testing::TestWithParam<TrimCase> {};

TEST_P(Trim, DropsUnicodeWhiteSpaceAtBothEndsOnly) {
    EXPECT_EQ(engine::trimWhiteSpace(GetParam().text), GetParam().trimmed);
    // Blank has to mean exactly that trimming leaves nothing.
    EXPECT_EQ(engine::isBlank(std::string_view(GetParam().text)),
              std::string_view(GetParam().trimmed).empty());
}

// White space inside the text stays, such as the U+00A0 between x and y. Bytes that form no whole
// character count as text, so " \xff " loses only its two spaces.
INSTANTIATE_TEST_SUITE_P(
    Texts, Trim,
    testing::Values(TrimCase{"", ""}, TrimCase{" \t\n\v\f\r", ""}, TrimCase{"\u3000", ""},
                    TrimCase{"\u00a0", ""}, TrimCase{"\u0085\u1680\u2000\u200a\u2028\u2029\u202f\u205f", ""},
                    TrimCase{"\u3000a b\u3000", "a b"}, TrimCase{"\u00a0\u3000x\u00a0y \u2003", "x\u00a0y"},
                    TrimCase{"\u200b", "\u200b"}, // zero-width space is no white space
                    TrimCase{"\ufeff", "\ufeff"}, TrimCase{"\xe3\x80", "\xe3\x80"}, // cut U+3000 stays text
                    TrimCase{" \xff ", "\xff"}, TrimCase{"a", "a"}));

// An empty optional counts as blank, just like a text of white space only.
TEST(WhiteSpace, NoneIsBlank) {
    EXPECT_TRUE(engine::isBlank(std::optional<std::string>()));
    EXPECT_TRUE(engine::isBlank(std::optional<std::string>("\u3000")));
    EXPECT_FALSE(engine::isBlank(std::optional<std::string>("\u3000.")));
}

TEST(TextResource, TextDropsALeadingByteOrderMarkOnly) {
    engine::TextResource resource;
    // Split in two because a is a hex digit: written in one literal, it would be read as part of
    // the \xbf escape. The text has 3 + 1 + 3 = 7 bytes.
    const std::string bytes = "\xef\xbb\xbf"
                              "a\xef\xbb\xbf";
    resource.bytes.assign(bytes.begin(), bytes.end());
    EXPECT_EQ(resource.text(), "a\xef\xbb\xbf");
    EXPECT_EQ(resource.bytes.size(), 7u); // the bytes themselves are untouched
}

} // namespace
