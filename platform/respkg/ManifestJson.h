// A small strict JSON reader and string writer for package manifests: it reads straight into the
// manifest's records without building a document, so a manifest of tens of thousands of bundles parses in
// one pass over its text, held whole or read from a stream a piece at a time. Any thread; a cursor is used
// by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <utility>

namespace respkg {

// A non-negative integer read from a JSON number, or why the number is not one.
struct JsonUnsigned {
    std::uint64_t value = 0;
    bool integer = false; // no sign, fraction or exponent
    bool overflow = false;
};

class JsonCursor {
public:
    // `subject` names the text in errors ("<subject> is not valid JSON: ...").
    explicit JsonCursor(std::string_view text, std::string subject = "manifest")
        : text_(text), subject_(std::move(subject)) {}
    // Reads `source` as it goes, holding only about `chunk` bytes of it at a time. A read error of the
    // source throws ManifestError.
    explicit JsonCursor(std::istream& source, std::size_t chunk = std::size_t{1} << 18)
        : source_(&source), chunk_(chunk) {}

    // The first character of the next value after white space ('\0' at the end).
    char peek() {
        skipSpace();
        return at_ < text_.size() ? text_[at_] : '\0';
    }
    bool consume(char c) {
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    void expect(char c) {
        if (!consume(c)) failExpected(c);
    }
    void readString(std::string& out);
    JsonUnsigned readNumber();
    bool readBool();
    // Reads over any value, checking its syntax.
    void skipValue();
    void expectEnd();
    // Bytes read so far.
    std::size_t position() const { return base_ + at_; }

    // Quick reads of the compact form from the text held, never reading on: each answers false and moves
    // nothing when the text there is not that form, and the caller rewinds to its mark and reads the
    // general way (which names the fault, if there is one). A mark holds until a general read.
    std::size_t mark() const { return at_; }
    void rewind(std::size_t mark) { at_ = mark; }
    bool tryLiteral(std::string_view literal) {
        if (text_.substr(at_, literal.size()) != literal) return false;
        at_ += literal.size();
        return true;
    }
    // A string of plain characters (no escape, control or non-ASCII byte) after its opening quote.
    bool tryPlainString(std::string& out);
    // A non-negative integer without sign, fraction, exponent or leading zero, at most `max`.
    bool tryInteger(std::uint64_t max, std::uint64_t& value);
    // Throws ManifestError "<subject> is not valid JSON: <what> at byte <n>".
    [[noreturn]] void fail(const std::string& what) const;
    [[noreturn]] void failExpected(char c) const;

    // Calls member(key) for each member of an object, with the cursor on the member's value.
    template <class Member>
    void forEachMember(std::string& key, Member member) {
        expect('{');
        if (consume('}')) return;
        do {
            if (peek() != '"') fail("expected a member name");
            readString(key);
            expect(':');
            member(key);
        } while (consume(','));
        expect('}');
    }
    // Calls element(index) for each element of an array, with the cursor on the element.
    template <class Element>
    void forEachElement(Element element) {
        expect('[');
        if (consume(']')) return;
        std::size_t index = 0;
        do {
            element(index++);
        } while (consume(','));
        expect(']');
    }

private:
    // Whether `n` more bytes are there, reading on from the source when the text held runs short.
    bool available(std::size_t n) { return text_.size() - at_ >= n || refill(n); }
    bool refill(std::size_t n);
    void skipSpace() {
        do {
            while (at_ < text_.size()) {
                const char c = text_[at_];
                if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
                ++at_;
            }
        } while (refill(1));
    }
    bool digitNext() { return available(1) && text_[at_] >= '0' && text_[at_] <= '9'; }
    void skipValue(int depth);
    void readEscape(std::string& out);
    void readUtf8(std::string& out);
    unsigned readHex4();

    std::string_view text_; // the whole text, or buffer_ when reading a source
    std::string subject_ = "manifest";
    std::size_t at_ = 0;
    std::istream* source_ = nullptr;
    std::size_t chunk_ = 0;
    std::string buffer_;
    std::size_t base_ = 0; // position of text_[0] in the source
};

// Appends `text` as a JSON string; throws ManifestError when it is not UTF-8.
void appendJsonString(std::string& out, std::string_view text);

} // namespace respkg
