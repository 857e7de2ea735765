// Turns what the status area shows into plain text lines: the progress bar with the status or progress
// text beside it, each shown box with its button and key, each shown dialog with its two buttons and keys,
// and the error that stopped the start-up sequence.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "StatusView.h"

inline constexpr int ProgressBarWidth = 20;
// A box or dialog line names its keys after this text: "box: TEXT   [Enter] OK".
inline constexpr std::string_view KeysSeparator = "   [";

std::vector<std::string> statusLines(const StatusView& view);
