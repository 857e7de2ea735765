#include "platform/java/JavaString.h"

#include <vector>

#include "platform/engine/Utf8.h"
#include "platform/java/JavaError.h"

namespace java {
namespace {

void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xc0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3f));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xe0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (point & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (point & 0x3f));
    }
}

} // namespace

jstring JavaString::fromUtf8(JNIEnv* env, std::string_view text) {
    std::vector<jchar> units;
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t point = engine::decodeUtf8(text, i);
        if (point > 0xffff) {
            units.push_back(static_cast<jchar>(0xd800 + ((point - 0x10000) >> 10)));
            units.push_back(static_cast<jchar>(0xdc00 + ((point - 0x10000) & 0x3ff)));
        } else {
            units.push_back(static_cast<jchar>(point));
        }
    }
    jstring result = env->NewString(units.data(), static_cast<jsize>(units.size()));
    JavaError::throwIfPending(env);
    return result;
}

std::optional<std::string> JavaString::toUtf8(JNIEnv* env, jstring text) {
    if (!text) return std::nullopt;
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t point = units[i];
        if (point >= 0xd800 && point <= 0xdbff && i + 1 < units.size() && units[i + 1] >= 0xdc00 &&
            units[i + 1] <= 0xdfff) {
            point = 0x10000 + ((point - 0xd800) << 10) + (units[i + 1] - 0xdc00);
            ++i;
        } else if (point >= 0xd800 && point <= 0xdfff) {
            point = 0xfffd;
        }
        appendUtf8(out, point);
    }
    return out;
}

} // namespace java
