#include "StatusArea.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "StatusLines.h"

namespace {

// Display columns of one code point: two for the wide East Asian ranges, else one.
int columnsOf(char32_t c) {
    return c >= 0x1100 && (c <= 0x115F || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6))
               ? 2
               : 1;
}

// Walks the code points of UTF-8 `text`, calling `visit(start, columns)` for each; stops when it answers
// false.
template <class Visit>
void forEachCodePoint(const std::string& text, Visit visit) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (!visit(i, columnsOf(c))) return;
        i += length;
    }
}

// The longest start of `line` that fits in `columns`, cut at a code point boundary.
std::string fitted(const std::string& line, int columns) {
    int used = 0;
    std::size_t end = line.size();
    forEachCodePoint(line, [&](std::size_t start, int width) {
        used += width;
        if (used <= columns) return true;
        end = start;
        return false;
    });
    return line.substr(0, end);
}

// Display columns of UTF-8 `text`.
int widthOf(const std::string& text) {
    int used = 0;
    forEachCodePoint(text, [&](std::size_t, int width) {
        used += width;
        return true;
    });
    return used;
}

// `line` cut to `columns`: a box or dialog line loses the end of its text, marked "…", and keeps its keys.
std::string cut(const std::string& line, int columns) {
    if (widthOf(line) <= columns) return line;
    const std::size_t keys = line.find(KeysSeparator);
    if (keys != std::string::npos) {
        const std::string hint = line.substr(keys);
        const int room = columns - widthOf(hint) - 1;
        if (room > 0) return fitted(line.substr(0, keys), room) + "…" + hint;
    }
    return fitted(line, columns);
}

// The end of `text` that fits in `columns`, cut at a code point boundary.
std::string fittedEnd(const std::string& text, int columns) {
    int used = widthOf(text);
    std::size_t start = text.size();
    forEachCodePoint(text, [&](std::size_t at, int width) {
        if (used <= columns) {
            start = at;
            return false;
        }
        used -= width;
        return true;
    });
    return text.substr(start);
}

// Terminal rows that `line` takes when it wraps at `columns` (a line that fills the last row exactly
// takes no extra row: the line feed ends it).
std::size_t rowsOf(const std::string& line, int columns) {
    const int used = widthOf(line);
    return used == 0 ? 1 : static_cast<std::size_t>((used - 1) / columns) + 1;
}

constexpr int narrowest = 20;

} // namespace

StatusArea::Terminal StatusArea::detect() {
    Terminal terminal;
    const char* term = std::getenv("TERM");
    terminal.inPlace = ::isatty(STDOUT_FILENO) == 1 && term != nullptr && std::strcmp(term, "dumb") != 0;
    if (const int columns = columnsNow(); columns > 0) terminal.columns = columns;
    termios input{};
    terminal.echoesInput =
        ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &input) == 0 && (input.c_lflag & ECHO) != 0;
    return terminal;
}

int StatusArea::columnsNow() {
    winsize size{};
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

StatusArea::StatusArea(Terminal terminal, std::ostream& out, std::ostream& err)
    : terminal_(terminal), out_(out), err_(err), installed_(*this) {
    terminal_.columns = std::max(terminal_.columns, narrowest);
}

void StatusArea::setColumns(int columns) {
    columns = std::max(columns, narrowest);
    if (columns == terminal_.columns) return;
    terminal_.columns = columns;
    if (!terminal_.inPlace) return;
    erase();
    draw();
}

void StatusArea::write(const engine::LogEntry& entry) {
    if (terminal_.inPlace) erase();
    std::ostream& stream = entry.level == engine::LogLevel::Info ? out_ : err_;
    stream << '[' << engine::levelName(entry.level) << "] " << entry.text << '\n' << std::flush;
    if (terminal_.inPlace) draw();
}

void StatusArea::show(std::vector<std::string> lines) {
    if (lines == lines_) return;
    if (terminal_.inPlace) {
        erase();
        lines_ = std::move(lines);
        draw();
        return;
    }
    for (const std::string& line : lines)
        if (std::find(lines_.begin(), lines_.end(), line) == lines_.end())
            out_ << "[screen] " << line << '\n';
    out_.flush();
    lines_ = std::move(lines);
}

void StatusArea::showTyped(const std::string& typed) {
    if (!terminal_.inPlace || typed == typed_) return;
    typed_ = typed;
    typedDrawn_ = fittedEnd(typed_, terminal_.columns - 1);
    out_ << "\r\x1b[K" << typedDrawn_ << std::flush;
}

void StatusArea::inputEchoed(const std::string& line) {
    if (terminal_.inPlace && terminal_.echoesInput) echoedRows_ += rowsOf(line, terminal_.columns);
}

void StatusArea::erase() {
    err_.flush();
    std::size_t rows = echoedRows_.exchange(0);
    for (const std::string& line : drawn_)
        rows += rowsOf(line, terminal_.columns);
    // The cursor is on the typed line's last row (it wraps too when the terminal narrows).
    if (!typedDrawn_.empty()) rows += rowsOf(typedDrawn_, terminal_.columns) - 1;
    if (rows > 0)
        out_ << "\r\x1b[" << rows << "A\x1b[J" << std::flush;
    else if (!typedDrawn_.empty())
        out_ << "\r\x1b[K" << std::flush;
    drawn_.clear();
    typedDrawn_.clear();
}

void StatusArea::draw() {
    for (const std::string& line : lines_) {
        drawn_.push_back(cut(line, terminal_.columns - 1));
        out_ << drawn_.back() << '\n';
    }
    typedDrawn_ = fittedEnd(typed_, terminal_.columns - 1);
    out_ << typedDrawn_ << std::flush;
}
