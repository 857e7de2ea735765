/*
 * Saves the terminal settings, turns off line buffering and echo, and restores them on destruction
 * only if the change took effect.
 */
#include "KeyByKeyTerminal.h"

#include <unistd.h>

KeyByKeyTerminal::KeyByKeyTerminal() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios keys = saved_;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    changed_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
}

KeyByKeyTerminal::~KeyByKeyTerminal() {
    if (changed_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

TypedLines::Keys KeyByKeyTerminal::keys() const {
    TypedLines::Keys keys;
    // A zero code, as after a failed tcgetattr, leaves the default in TypedLines::Keys.
    if (saved_.c_cc[VERASE] != 0) keys.erase = static_cast<char>(saved_.c_cc[VERASE]);
    if (saved_.c_cc[VKILL] != 0) keys.kill = static_cast<char>(saved_.c_cc[VKILL]);
    if (saved_.c_cc[VEOF] != 0) keys.endOfFile = static_cast<char>(saved_.c_cc[VEOF]);
    return keys;
}
