/*
 * Formats one StatusView as text without touching the engine, in a fixed order: progress, boxes,
 * dialogs, then the stop error. A part that is absent adds no line, so a default view gives an
 * empty list.
 */
#include "StatusLines.h"

#include <cmath>

namespace {

std::string progressLine(const StatusView& view) {
    // Relies on progress staying within 0 to 1: outside it, one of the two counts below turns
    // negative and the cast makes it huge. For 0.33, lround(6.6) gives 7 '#' and 13 '-', followed
    // by "33%".
    const int filled = static_cast<int>(std::lround(view.progress * ProgressBarWidth));
    std::string line = "[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(ProgressBarWidth - filled), '-');
    line += "] ";
    line += std::to_string(std::lround(view.progress * 100));
    line += "%  ";
    line += view.status;
    return line;
}

std::string boxLine(const BoxView& box, bool front) {
    const std::string key = front ? "[Enter]" : "[press " + box.okPath + "]";
    return "box: " + box.text + "   " + key + " " + box.button;
}

std::string dialogLine(const DialogView& dialog, bool front, bool enterAnswers) {
    const std::string ok = front ? (enterAnswers ? "[Enter/y]" : "[y]") : "[press " + dialog.okPath + "]";
    const std::string no = front ? "[n]" : "[press " + dialog.noPath + "]";
    return "dialog: " + dialog.title + " - " + dialog.content + "   " + ok + " " + dialog.ok + "   " + no +
           " " + dialog.no;
}

} // namespace

std::vector<std::string> statusLines(const StatusView& view) {
    std::vector<std::string> lines;
    if (view.windowShown) lines.push_back(progressLine(view));
    for (std::size_t i = 0; i < view.boxes.size(); ++i)
        lines.push_back(boxLine(view.boxes[i], i + 1 == view.boxes.size()));
    // The front dialog offers Enter only while no box is shown, because the front box already
    // claims that key.
    for (std::size_t i = 0; i < view.dialogs.size(); ++i)
        lines.push_back(dialogLine(view.dialogs[i], i + 1 == view.dialogs.size(), view.boxes.empty()));
    if (!view.stopError.empty()) lines.push_back(view.stopError);
    return lines;
}
