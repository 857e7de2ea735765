/*
 * Converts text both ways by way of UTF-16 units. Going to Java, plain ASCII skips the decoding
 * and is handed over as bytes; other text is decoded point by point. Coming back, surrogate pairs
 * are joined before the points are encoded. Short texts use stack buffers, longer ones the heap.
 */
#include "platform/java/JavaString.h"

#include <vector>

#include "platform/engine/Utf8.h"
#include "platform/java/JavaError.h"

namespace java {
namespace {

// Texts up to this many UTF-16 units cross through a buffer on the stack; longer ones through the heap.
constexpr std::size_t stackUnits = 256;

// ASCII without NUL reads the same in UTF-8 and in JNI's modified UTF-8.
bool isPlainAscii(std::string_view text) {
    // Unsigned subtraction folds both bounds into one test: NUL wraps to a huge value and 0x80
    // becomes 0x7f, so both fail, while 0x7f becomes 0x7e and passes.
    for (const char c : text)
        if (static_cast<unsigned char>(c) - 1u >= 0x7fu) return false;
    return true;
}

jstring plainAsciiString(JNIEnv* env, std::string_view text) {
    char stack[2 * stackUnits];
    std::string heap;
    const char* terminated = stack;
    // Strictly less than 512, which leaves a byte for the terminator that NewStringUTF needs and a
    // string_view may lack.
    if (text.size() < sizeof stack) {
        text.copy(stack, text.size());
        stack[text.size()] = '\0';
    } else {
        heap.assign(text);
        terminated = heap.c_str();
    }
    jstring result = env->NewStringUTF(terminated);
    if (!result) JavaError::throwAllocationFailed(env);
    return result;
}

} // namespace

jstring JavaString::fromUtf8(JNIEnv* env, std::string_view text) {
    if (isPlainAscii(text)) return plainAsciiString(env, text);
    jchar stack[stackUnits];
    std::vector<jchar> heap;
    jchar* units = stack;
    if (text.size() > stackUnits) { // a text never has more UTF-16 units than UTF-8 bytes
        heap.resize(text.size());
        units = heap.data();
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t point = engine::decodeUtf8(text, i);
        if (point > 0xffff) {
            // For U+1F600 the offset is 0xf600: its upper bits give 0xd83d, its low ten bits
            // 0xde00.
            units[count++] = static_cast<jchar>(0xd800 + ((point - 0x10000) >> 10));
            units[count++] = static_cast<jchar>(0xdc00 + ((point - 0x10000) & 0x3ff));
        } else {
            units[count++] = static_cast<jchar>(point);
        }
    }
    jstring result = env->NewString(units, static_cast<jsize>(count));
    if (!result) JavaError::throwAllocationFailed(env);
    return result;
}

std::optional<std::string> JavaString::toUtf8(JNIEnv* env, jstring text) {
    if (!text) return std::nullopt;
    const auto length = static_cast<std::size_t>(env->GetStringLength(text));
    jchar stack[stackUnits];
    std::vector<jchar> heap;
    jchar* units = stack;
    if (length > stackUnits) {
        heap.resize(length);
        units = heap.data();
    }
    env->GetStringRegion(text, 0, static_cast<jsize>(length), units);
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t point = units[i];
        // A high surrogate is joined only with a low one right after it: 0xd83d and 0xde00 give
        // 0x1f600, and the extra increment skips the second unit.
        if (point >= 0xd800 && point <= 0xdbff && i + 1 < length && units[i + 1] >= 0xdc00 &&
            units[i + 1] <= 0xdfff) {
            point = 0x10000 + ((point - 0xd800) << 10) + (units[i + 1] - 0xdc00);
            ++i;
        } else if (point >= 0xd800 && point <= 0xdfff) {
            point = 0xfffd;
        }
        engine::appendUtf8(out, point);
    }
    return out;
}

} // namespace java
