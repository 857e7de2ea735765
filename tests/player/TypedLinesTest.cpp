/*
 * Feeds bytes to TypedLines and checks the finished lines, the text still being typed and whether
 * the input has ended. Built with Keys it edits the line as a terminal would; built without, it
 * takes plain input, splits it at line ends and leaves control bytes alone. feed hands back the
 * lines completed by its bytes, and finish hands over an unfinished rest.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TypedLines.h"

namespace playertest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// One run of keys: the bytes fed, the lines sent, the text left over and whether the input ended.
struct KeysCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    std::string typed;
    bool ended;
};

void PrintTo(const KeysCase& c, std::ostream* out) {
    *out << c.name;
}

class TypedLinesKeysTest : public testing::TestWithParam<KeysCase> {};

TEST_P(TypedLinesKeysTest, EditsTheLineKeyByKey) {
    const KeysCase& c = GetParam();
    TypedLines lines(TypedLines::Keys{});
    std::vector<std::string> sent;
    // Splitting the bytes also shows that escape sequences, multi-byte characters and \r\n are
    // recognised across separate calls.
    for (const char key : c.bytes) // one key at a time, as a person types
        for (auto& line : lines.feed(std::string(1, key)))
            sent.push_back(line);
    EXPECT_EQ(sent, c.lines);
    EXPECT_EQ(lines.typed(), c.typed);
    EXPECT_EQ(lines.ended(), c.ended);
}

// In the backspace case \x7f removes the three bytes of one character, then \x08 removes the r, so
// x follows p. In the end-of-file case the n and Enter after \x04 are dropped.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedLinesKeysTest,
    testing::Values(KeysCase{"EnterSendsTheLine", "quit\r", {"quit"}, "", false},
                    KeysCase{"EnterAloneSendsAnEmptyLine", "\r\r", {"", ""}, "", false},
                    KeysCase{"ReturnAndNewlineAreOneEnter", "y\r\nn\n", {"y", "n"}, "", false},
                    KeysCase{"BackspaceTakesBackACodePoint", "pr\xe7\xa1\xae\x7f\x08x", {}, "px", false},
                    KeysCase{"KillTakesBackTheLine", "press a\x15quit", {}, "quit", false},
                    KeysCase{"ArrowKeysAndControlsAreDropped", "q\x1b[A\x1bOBu\x01it", {}, "quit", false},
                    KeysCase{"EndOfFileOnAnEmptyLineEnds", "y\r\x04n\r", {"y"}, "", true},
                    KeysCase{"EndOfFileWithTextIsIgnored", "ab\x04", {}, "ab", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypedLinesTest, PlainInputHandsOverWholeLinesAndKeepsTheUnfinishedOneForTheEnd) {
    TypedLines lines;
    EXPECT_THAT(lines.feed("press a\r\npre"), ElementsAre("press a"));
    EXPECT_EQ(lines.typed(), "");
    // The unfinished "pre" is joined with "ss b", and \x7f is ordinary text here.
    EXPECT_THAT(lines.feed("ss b\n\x7f\n"), ElementsAre("press b", "\x7f"));
    EXPECT_THAT(lines.feed("quit"), IsEmpty());
    EXPECT_THAT(lines.finish(), ElementsAre("quit"));
    EXPECT_TRUE(lines.ended());
}

} // namespace
} // namespace playertest
