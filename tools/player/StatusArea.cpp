#include "StatusArea.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// Display columns of one code point: two for the wide East Asian ranges, else one.
int columnsOf(char32_t c) {
    return c >= 0x1100 && (c <= 0x115F || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6))
               ? 2
               : 1;
}

// The longest start of a UTF-8 `line` that fits in `columns`, cut at a code point boundary.
std::string fitted(const std::string& line, int columns) {
    int used = 0;
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < line.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
        used += columnsOf(c);
        if (used > columns) return line.substr(0, i);
        i += length;
    }
    return line;
}

} // namespace

StatusArea::StatusArea(bool inPlace, int columns)
    : inPlace_(inPlace), columns_(std::max(columns, 20)), installed_(*this) {}

StatusArea::~StatusArea() {
    std::cout.flush();
}

bool StatusArea::stdoutIsTerminal() {
    const char* term = std::getenv("TERM");
    return ::isatty(STDOUT_FILENO) == 1 && term != nullptr && std::strcmp(term, "dumb") != 0;
}

int StatusArea::terminalColumns() {
    winsize size{};
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

void StatusArea::write(const engine::LogEntry& entry) {
    if (!inPlace_) {
        terminal_.write(entry);
        return;
    }
    erase();
    terminal_.write(entry);
    draw();
}

void StatusArea::show(std::vector<std::string> lines) {
    if (lines == lines_) return;
    if (inPlace_) {
        erase();
        lines_ = std::move(lines);
        draw();
        return;
    }
    for (const std::string& line : lines)
        if (std::find(lines_.begin(), lines_.end(), line) == lines_.end())
            std::cout << "[screen] " << line << '\n';
    std::cout.flush();
    lines_ = std::move(lines);
}

void StatusArea::erase() {
    std::cerr.flush();
    if (drawn_ > 0) std::cout << "\r\x1b[" << drawn_ << "A\x1b[J" << std::flush;
    drawn_ = 0;
}

void StatusArea::draw() {
    std::cerr.flush();
    for (const std::string& line : lines_)
        std::cout << fitted(line, columns_ - 1) << '\n';
    drawn_ = lines_.size();
    std::cout.flush();
}
