// Texts across JNI: UTF-8 on the C++ side, UTF-16 Java strings on the other (supplementary characters and
// NUL kept; malformed input becomes U+FFFD). The caller's thread must be attached to the JVM.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace java {

class JavaString {
public:
    // A new local reference; throws JavaError when Java cannot allocate it.
    static jstring fromUtf8(JNIEnv* env, std::string_view text);
    // None for a null reference.
    static std::optional<std::string> toUtf8(JNIEnv* env, jstring text);
};

} // namespace java
