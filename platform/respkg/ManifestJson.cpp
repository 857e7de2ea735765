#include "platform/respkg/ManifestJson.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/Utf8.h"
#include "platform/respkg/PackageManifest.h"

namespace respkg {
namespace {

constexpr int maxDepth = 256;

// The length of the well-formed UTF-8 sequence at `at` (lead byte 0x80 or above), 0 when it is not one.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const auto continuation = [&](std::size_t i) { return at + i < text.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2)) return 0;
        if (lead == 0xE0 && byte(1) < 0xA0) return 0; // overlong
        if (lead == 0xED && byte(1) > 0x9F) return 0; // surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
        if (lead == 0xF0 && byte(1) < 0x90) return 0; // overlong
        if (lead == 0xF4 && byte(1) > 0x8F) return 0; // above U+10FFFF
        return 4;
    }
    return 0;
}

// Whether any byte of the word is '"', '\\', below 0x20 or 0x80 and above (bit tricks on 8 bytes at once).
bool hasSpecialByte(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const auto zeroIn = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t below20 = (word - ones * 0x20) & ~word & highs;
    return (zeroIn(word ^ (ones * '"')) | zeroIn(word ^ (ones * '\\')) | below20 | (word & highs)) != 0;
}

// The end of the run of plain string characters (none of '"', '\\', controls, non-ASCII) from `at`.
std::size_t plainRunEnd(std::string_view text, std::size_t at) {
    while (text.size() - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        if (hasSpecialByte(word)) break;
        at += 8;
    }
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++at;
    }
    return at;
}

} // namespace

void JsonCursor::fail(const std::string& what) const {
    throw ManifestError(subject_ + " is not valid JSON: " + what + " at byte " + std::to_string(position()));
}

bool JsonCursor::refill(std::size_t n) {
    if (!source_) return false;
    while (text_.size() - at_ < n) {
        if (!*source_) return false;
        buffer_.erase(0, at_);
        base_ += at_;
        at_ = 0;
        const std::size_t kept = buffer_.size();
        buffer_.resize(kept + chunk_);
        source_->read(buffer_.data() + kept, static_cast<std::streamsize>(chunk_));
        buffer_.resize(kept + static_cast<std::size_t>(std::max<std::streamsize>(source_->gcount(), 0)));
        text_ = buffer_;
        if (source_->bad())
            throw ManifestError("cannot read the manifest at byte " + std::to_string(base_ + buffer_.size()));
        if (buffer_.size() == kept) return false;
    }
    return true;
}

void JsonCursor::failExpected(char c) const {
    fail(std::string("expected '") + c + "'");
}

void JsonCursor::expectEnd() {
    skipSpace();
    if (available(1)) fail("text after the value");
}

unsigned JsonCursor::readHex4() {
    if (!available(4)) fail("short \\u escape");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = text_[at_++];
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<unsigned>(c - 'A' + 10);
        else
            fail("bad \\u escape");
    }
    return value;
}

void JsonCursor::readEscape(std::string& out) {
    if (!available(1)) fail("unterminated string");
    const char c = text_[at_++];
    switch (c) {
    case '"':
        out += '"';
        return;
    case '\\':
        out += '\\';
        return;
    case '/':
        out += '/';
        return;
    case 'b':
        out += '\b';
        return;
    case 'f':
        out += '\f';
        return;
    case 'n':
        out += '\n';
        return;
    case 'r':
        out += '\r';
        return;
    case 't':
        out += '\t';
        return;
    case 'u':
        break;
    default:
        fail("bad escape");
    }
    unsigned code = readHex4();
    if (code >= 0xDC00 && code <= 0xDFFF) fail("lone low surrogate");
    if (code >= 0xD800 && code <= 0xDBFF) {
        if (!available(2) || text_.substr(at_, 2) != "\\u") fail("lone high surrogate");
        at_ += 2;
        const unsigned low = readHex4();
        if (low < 0xDC00 || low > 0xDFFF) fail("lone high surrogate");
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    engine::appendUtf8(out, code);
}

void JsonCursor::readUtf8(std::string& out) {
    available(4); // a shorter sequence is checked against the end of the text
    const std::size_t length = utf8Length(text_, at_);
    if (length == 0) fail("invalid UTF-8");
    out.append(text_.substr(at_, length));
    at_ += length;
}

void JsonCursor::readString(std::string& out) {
    expect('"');
    out.clear();
    while (true) {
        const std::size_t start = at_;
        at_ = plainRunEnd(text_, at_);
        out.append(text_.substr(start, at_ - start));
        if (!available(1)) fail("unterminated string");
        const auto c = static_cast<unsigned char>(text_[at_]);
        if (c == '"') {
            ++at_;
            return;
        }
        if (c < 0x20) fail("control character in a string");
        if (c == '\\') {
            ++at_;
            readEscape(out);
        } else if (c >= 0x80) {
            readUtf8(out);
        } // else the text held ended among plain characters: go on in the next piece
    }
}

bool JsonCursor::tryPlainString(std::string& out) {
    const std::size_t end = plainRunEnd(text_, at_);
    if (end >= text_.size() || text_[end] != '"') return false;
    out.assign(text_.data() + at_, end - at_);
    at_ = end + 1;
    return true;
}

bool JsonCursor::tryInteger(std::uint64_t max, std::uint64_t& value) {
    const auto digitAt = [&](std::size_t i) {
        return i < text_.size() && text_[i] >= '0' && text_[i] <= '9';
    };
    std::size_t i = at_;
    if (!digitAt(i)) return false;
    std::uint64_t read = 0;
    if (text_[i] == '0') {
        ++i;
    } else {
        // 19 digits cannot overflow; a longer number goes the general way.
        for (const std::size_t last = i + 19; i < last && digitAt(i); ++i)
            read = read * 10 + static_cast<std::uint64_t>(text_[i] - '0');
    }
    if (digitAt(i) || read > max) return false;
    value = read;
    at_ = i;
    return true;
}

JsonUnsigned JsonCursor::readNumber() {
    skipSpace();
    JsonUnsigned result;
    result.integer = true;
    if (available(1) && text_[at_] == '-') {
        result.integer = false;
        ++at_;
    }
    const auto digit = [&] { return digitNext(); };
    if (!digit()) fail("expected a number");
    if (text_[at_] == '0') {
        ++at_;
        if (digit()) fail("leading zero");
    } else {
        // Up to 19 digits cannot overflow: read them without range checks while the text holds them.
        const std::size_t safeEnd = std::min(text_.size(), at_ + 19);
        while (at_ < safeEnd && text_[at_] >= '0' && text_[at_] <= '9')
            result.value = result.value * 10 + static_cast<std::uint64_t>(text_[at_++] - '0');
        while (digit()) {
            const auto d = static_cast<std::uint64_t>(text_[at_++] - '0');
            if (result.value > (UINT64_MAX - d) / 10) result.overflow = true;
            result.value = result.value * 10 + d;
        }
    }
    if (available(1) && text_[at_] == '.') {
        result.integer = false;
        ++at_;
        if (!digit()) fail("expected a digit after '.'");
        while (digit())
            ++at_;
    }
    if (available(1) && (text_[at_] == 'e' || text_[at_] == 'E')) {
        result.integer = false;
        ++at_;
        if (available(1) && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
        if (!digit()) fail("expected an exponent");
        while (digit())
            ++at_;
    }
    return result;
}

bool JsonCursor::readBool() {
    skipSpace();
    available(5); // fewer at the end of the text
    if (text_.substr(at_, 4) == "true") {
        at_ += 4;
        return true;
    }
    if (text_.substr(at_, 5) == "false") {
        at_ += 5;
        return false;
    }
    fail("expected true or false");
}

void JsonCursor::skipValue() {
    skipValue(0);
}

void JsonCursor::skipValue(int depth) {
    if (depth > maxDepth) fail("values nested too deep");
    std::string scratch;
    switch (peek()) {
    case '{':
        forEachMember(scratch, [&](const std::string&) { skipValue(depth + 1); });
        return;
    case '[':
        forEachElement([&](std::size_t) { skipValue(depth + 1); });
        return;
    case '"':
        readString(scratch);
        return;
    case 't':
    case 'f':
        readBool();
        return;
    case 'n':
        available(4);
        if (text_.substr(at_, 4) != "null") fail("expected a value");
        at_ += 4;
        return;
    default:
        readNumber();
    }
}

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8Length(text, i);
            if (length == 0) throw ManifestError("manifest text is not UTF-8: " + std::string(text));
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
}

} // namespace respkg
