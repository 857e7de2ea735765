/*
 * Drives StatusArea with two string streams and compares the exact bytes written, cursor controls
 * included. The settings in braces are whether the output is a terminal, its width in columns, and
 * whether it echoes input. Log calls made while an area lives reach the same streams, so each
 * expected text also fixes how log lines and redraws interleave. In the expected texts, \x1b[nA
 * moves up n rows, \x1b[J clears to the end of the screen and \x1b[K to the end of the line.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "StatusArea.h"

namespace playertest {
namespace {

class StatusAreaTest : public ::testing::Test {
protected:
    std::ostringstream out, err;
};

TEST_F(StatusAreaTest, OffATerminalEachNewLineOfTheAreaIsWrittenOnceBesideTheLog) {
    StatusArea area({false, 80, true}, out, err);
    area.show({"[--] 0%  Initialize", "box: Failed   [Enter] OK"});
    engine::log::info("a log line");
    engine::log::warning("a warning");
    // The same lines again write nothing; the next call adds its one new line.
    area.show({"[--] 0%  Initialize", "box: Failed   [Enter] OK"});
    area.show({"[##] 100%  Done"});
    area.inputEchoed("press somewhere");
    area.show({});
    EXPECT_EQ(out.str(),
              "[screen] [--] 0%  Initialize\n[screen] box: Failed   [Enter] OK\n[info] a log line\n"
              "[screen] [##] 100%  Done\n");
    EXPECT_EQ(err.str(), "[warning] a warning\n");
}

TEST_F(StatusAreaTest, OnATerminalTheAreaIsTakenAwayForEachLogLineAndDrawnAgainBelowIt) {
    StatusArea area({true, 80, false}, out, err);
    area.show({"one", "two"});
    engine::log::info("log");
    area.show({"three"});
    engine::log::error("bad");
    area.inputEchoed("ignored: this terminal does not echo");
    area.show({});
    // The rows to go up follow what was last drawn: 2 while two lines stand, 1 once the area is
    // down to "three".
    EXPECT_EQ(out.str(), "one\ntwo\n"
                         "\r\x1b[2A\x1b[J[info] log\none\ntwo\n"
                         "\r\x1b[2A\x1b[Jthree\n"
                         "\r\x1b[1A\x1b[J" /* error line on the other stream */ "three\n"
                         "\r\x1b[1A\x1b[J");
    EXPECT_EQ(err.str(), "[error] bad\n");
}

TEST_F(StatusAreaTest, EchoedInputIsTakenAwayWithTheAreaAndLinesAreCutToTheWidth) {
    StatusArea area({true, 20, true}, out, err);
    area.show({"box: Found update patch files", "确定确定确定确定确定确定"});
    area.inputEchoed("");                   // Enter: one row
    area.inputEchoed(std::string(45, 'p')); // wraps over three rows
    area.show({"done"});
    // Lines are cut to 19 of the 20 columns; the wide characters take two each, so nine of them
    // fill 18 and a tenth would not fit. The 6 rows up are 2 of the area, 1 for Enter and 3 for 45
    // echoed characters at 20 a row.
    EXPECT_EQ(out.str(), "box: Found update p\n确定确定确定确定确\n\r\x1b[6A\x1b[Jdone\n");
}

TEST_F(StatusAreaTest, WhenTheTerminalNarrowsTheReWrappedAreaIsTakenAwayAndDrawnToTheNewWidth) {
    StatusArea area({true, 80, false}, out, err);
    const std::string bar = "[--------------------] 0%  Create Package Downloader";      // 52 columns
    const std::string box = "box: Found update patch files, Version 1.0.1   [Enter] OK"; // 57 columns
    area.show({bar, box});
    area.setColumns(25); // the terminal re-wraps each line over three rows
    // The width is unchanged, so this call draws nothing.
    area.setColumns(25);
    engine::log::info("log");
    // At 25 columns, 52 and 57 columns take 3 rows each, hence 6 up; after the redraw each line
    // fits in 24, hence 2. The box text is shortened with an ellipsis so that its key stays
    // readable.
    EXPECT_EQ(out.str(),
              bar + "\n" + box + "\n" +
                  "\r\x1b[6A\x1b[J[--------------------] 0\nbox: Found…   [Enter] OK\n"
                  "\r\x1b[2A\x1b[J[info] log\n[--------------------] 0\nbox: Found…   [Enter] OK\n");
}

TEST_F(StatusAreaTest, TheLineBeingTypedIsDrawnAgainBelowTheAreaAfterEachRedraw) {
    StatusArea area({true, 30, false}, out, err);
    area.show({"box: Failed to update static version   [Enter] OK"});
    area.showTyped("pre");
    // The same typed text again writes nothing.
    area.showTyped("pre");
    engine::log::info("log");
    area.showTyped(std::string(40, 'q')); // only its end fits
    area.showTyped("");
    area.show({});
    // The typed text has no line end, so the cursor stays on its row and only the one box row lies
    // above it. Of the 40 letters the last 29 are drawn, one column less than the width.
    EXPECT_EQ(out.str(), "box: Failed to …   [Enter] OK\n"
                         "\r\x1b[Kpre"
                         "\r\x1b[1A\x1b[J[info] log\nbox: Failed to …   [Enter] OK\npre"
                         "\r\x1b[K" +
                             std::string(29, 'q') + "\r\x1b[K\r\x1b[1A\x1b[J");
}

TEST_F(StatusAreaTest, WhenTheTerminalNarrowsTheReWrappedTypedLineIsTakenAwayWithTheArea) {
    StatusArea area({true, 40, false}, out, err);
    area.show({"box: Failed   [Enter] OK"});
    area.showTyped("press Canvas/PatchWindow/UIWin"); // 30 columns: two rows at 20
    area.setColumns(20);
    // The cursor stands on the typed line's second row, so one row of it and two of the box lie
    // above: 3 up. Both are then redrawn in 19 columns, the typed line by its end.
    EXPECT_EQ(out.str(), "box: Failed   [Enter] OK\n\r\x1b[Kpress Canvas/PatchWindow/UIWin"
                         // Up over both: the box line re-wrapped over two rows, the typed line too.
                         "\r\x1b[3A\x1b[Jbox: …   [Enter] OK\ns/PatchWindow/UIWin");
}

TEST_F(StatusAreaTest, ALineWhoseKeysDoNotFitIsCutAtItsEnd) {
    StatusArea area({true, 20, false}, out, err);
    area.show({"dialog: Title - Text   [Enter/y] OK   [n] No", "[----] 0%  Downloading"});
    // The keys need 21 columns and only 19 are free, so shortening the text before them cannot
    // help.
    EXPECT_EQ(out.str(), "dialog: Title - Tex\n[----] 0%  Download\n");
}

} // namespace
} // namespace playertest
