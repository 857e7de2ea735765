// Turns the bytes read from standard input into command lines. Plain: the terminal (or pipe) hands over
// whole lines. Editing: the player reads a terminal key by key, with its echo off, and keeps the line being
// typed itself, so that it can draw it again below the status area: Enter ends the line, the erase key
// (Backspace) takes back one character, the kill key (Ctrl-U) the whole line, the end-of-file key (Ctrl-D)
// on an empty line ends the input; escape sequences (arrow keys) and other control characters are dropped.
// One thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TypedLines {
public:
    struct Keys {
        char erase = 0x7f;
        char kill = 0x15;
        char endOfFile = 0x04;
    };
    // Plain lines.
    TypedLines() = default;
    // Edited key by key, with the terminal's own keys.
    explicit TypedLines(Keys keys) : editing_(true), keys_(keys) {}

    // The lines that `bytes` completes, in order.
    std::vector<std::string> feed(std::string_view bytes);
    // The input ended (end of file read, or the end-of-file key): the unfinished line, if any, as a last
    // line.
    std::vector<std::string> finish();
    // The line typed so far and not yet sent (editing only; plain input keeps it hidden until its end).
    std::string typed() const { return editing_ ? pending_ : std::string(); }
    // The end-of-file key was typed on an empty line.
    bool ended() const { return ended_; }

private:
    void edit(char c, std::vector<std::string>& lines);

    bool editing_ = false;
    Keys keys_;
    std::string pending_;
    bool ended_ = false;
    bool lastWasReturn_ = false;
    enum class Escape { None, Started, Sequence } escape_ = Escape::None;
};
