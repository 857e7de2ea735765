// Standard input switched to reading key by key without the terminal's echo (signal keys such as Ctrl-C
// still work), for as long as the object lives; the settings it found are put back when it goes.
#pragma once

#include <termios.h>

#include "TypedLines.h"

class KeyByKeyTerminal {
public:
    KeyByKeyTerminal();
    ~KeyByKeyTerminal();
    KeyByKeyTerminal(const KeyByKeyTerminal&) = delete;
    KeyByKeyTerminal& operator=(const KeyByKeyTerminal&) = delete;

    // The terminal's erase, kill and end-of-file keys.
    TypedLines::Keys keys() const;

private:
    termios saved_{};
    bool changed_ = false;
};
