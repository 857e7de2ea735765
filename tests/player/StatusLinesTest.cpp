/*
 * Checks how statusLines turns a StatusView into text, with hand-filled views and no engine behind
 * them. A shown window gives a progress line, then come boxes, dialogs and the stop error. Boxes
 * and dialogs are listed oldest first, the last one is the front one, and what is in front decides
 * which keys are offered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StatusLines.h"

namespace playertest {
namespace {

using Lines = std::vector<std::string>;

// Builds a view with a shown window and no boxes or dialogs; tests add those afterwards.
StatusView window(float progress, std::string status) {
    StatusView view;
    view.windowShown = true;
    view.progress = progress;
    view.status = std::move(status);
    return view;
}

TEST(StatusLinesTest, TheBarFollowsTheSliderWithTheProgressTextBesideIt) {
    EXPECT_EQ(statusLines(window(0, "Initialize Packages！")),
              Lines{"[--------------------] 0%  Initialize Packages！"});
    // The bar has 20 places, so 0.3 fills 6 of them.
    EXPECT_EQ(statusLines(window(0.3f, "3/10 1.5MB/12.0MB")),
              Lines{"[######--------------] 30%  3/10 1.5MB/12.0MB"});
    EXPECT_EQ(statusLines(window(1, "10/10 12.0MB/12.0MB")),
              Lines{"[####################] 100%  10/10 12.0MB/12.0MB"});
    EXPECT_EQ(statusLines(StatusView{}), Lines{}) << "no window, nothing shown";
}

TEST(StatusLinesTest, EnterGoesToTheFrontBoxAndOtherBoxesShowTheirPaths) {
    StatusView view = window(0, "Download");
    view.boxes = {{"Failed to download file : a.bundle", "OK", "Canvas/W/MessgeBox/btn_ok"},
                  {"Failed to update patch manifest", "OK", "Canvas/W/MessgeBox#2/btn_ok"}};
    view.dialogs = {{"Quit", "Leave the game?", "确定", "取消", "Quit/Buttons/Ok", "Quit/Buttons/No"}};
    // Enter belongs to the last box. The dialog therefore offers y without Enter, and the older
    // box can be reached just by its path.
    EXPECT_EQ(statusLines(view),
              (Lines{"[--------------------] 0%  Download",
                     "box: Failed to download file : a.bundle   [press Canvas/W/MessgeBox/btn_ok] OK",
                     "box: Failed to update patch manifest   [Enter] OK",
                     "dialog: Quit - Leave the game?   [y] 确定   [n] 取消"}));
}

TEST(StatusLinesTest, WithoutBoxesEnterAnswersTheFrontDialogAndTheStopErrorComesLast) {
    StatusView view;
    view.dialogs = {{"A", "first", "Yes", "No", "A/Buttons/Ok", "A/Buttons/No"},
                    {"B", "second", "确定", "取消", "B/Buttons/Ok", "B/Buttons/No"}};
    view.stopError = "CheckUpdate stopped: the game-code asset x cannot be loaded";
    // With no box up, Enter joins y on the last dialog, while the older dialog shows a path for
    // each button. The window is not shown, so no bar line comes first.
    EXPECT_EQ(statusLines(view),
              (Lines{"dialog: A - first   [press A/Buttons/Ok] Yes   [press A/Buttons/No] No",
                     "dialog: B - second   [Enter/y] 确定   [n] 取消",
                     "CheckUpdate stopped: the game-code asset x cannot be loaded"}));
}

} // namespace
} // namespace playertest
