/*
 * Turns input bytes into lines, keeping the unfinished line and the escape and return state in
 * members, so that a line, an arrow key or a "\r\n" may be split across feed calls. Once ended_ is
 * set, feed ignores further bytes, including the rest of the current chunk.
 */
#include "TypedLines.h"

namespace {

// Takes the last UTF-8 code point off `text`.
void popCodePoint(std::string& text) {
    // Continuation bytes have the form 10xxxxxx and go first, then the lead byte: for C3 A9 the
    // loop removes A9 and the last line C3.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty()) text.pop_back();
}

} // namespace

std::vector<std::string> TypedLines::feed(std::string_view bytes) {
    std::vector<std::string> lines;
    for (const char c : bytes) {
        if (ended_) break;
        if (editing_) {
            edit(c, lines);
            continue;
        }
        if (c != '\n') {
            pending_ += c;
            continue;
        }
        if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
        lines.push_back(std::move(pending_));
        pending_.clear();
    }
    return lines;
}

void TypedLines::edit(char c, std::vector<std::string>& lines) {
    const auto byte = static_cast<unsigned char>(c);
    if (escape_ == Escape::Started) {
        escape_ = c == '[' || c == 'O' ? Escape::Sequence : Escape::None;
        return;
    }
    if (escape_ == Escape::Sequence) {
        // A byte from 0x40 to 0x7E closes the sequence, so ESC [ 1 ; 5 C is swallowed up to and
        // including the C.
        if (byte >= 0x40 && byte <= 0x7E) escape_ = Escape::None;
        return;
    }
    const bool newlineAfterReturn = c == '\n' && lastWasReturn_;
    lastWasReturn_ = c == '\r';
    if (newlineAfterReturn) return; // one Enter sent as "\r\n"
    if (c == '\r' || c == '\n') {
        lines.push_back(std::move(pending_));
        pending_.clear();
    } else if (c == keys_.erase || c == '\b') {
        popCodePoint(pending_);
    } else if (c == keys_.kill) {
        pending_.clear();
    } else if (c == keys_.endOfFile) {
        // With text already typed, this key does nothing.
        ended_ = pending_.empty();
    } else if (c == '\x1b') {
        escape_ = Escape::Started;
    } else if (byte >= 0x20 && byte != 0x7f) {
        // Bytes from 0x80 up are kept too, so multi-byte UTF-8 characters stay whole.
        pending_ += c;
    }
}

std::vector<std::string> TypedLines::finish() {
    ended_ = true;
    std::vector<std::string> lines;
    if (!pending_.empty()) lines.push_back(std::move(pending_));
    pending_.clear();
    return lines;
}
