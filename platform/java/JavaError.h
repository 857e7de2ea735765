// A Java exception turned into a C++ error: it carries the exception's class name and message. Every call
// into Java goes through throwIfPending, which leaves the JVM with no pending exception.
#pragma once

#include <jni.h>

#include <string>

#include "platform/engine/Error.h"

namespace java {

class JavaError : public engine::Error {
public:
    JavaError(std::string javaClass, std::string javaMessage);

    // The exception's fully qualified class name, e.g. "java.lang.IllegalStateException".
    const std::string& javaClass() const { return javaClass_; }
    // Its getMessage(); empty when that is null.
    const std::string& javaMessage() const { return javaMessage_; }

    // When a Java exception is pending on env: clears it and throws it as a JavaError.
    static void throwIfPending(JNIEnv* env);
    // For a JNI allocation that answered null: throws the pending exception, or an OutOfMemoryError.
    [[noreturn]] static void throwAllocationFailed(JNIEnv* env);

private:
    std::string javaClass_;
    std::string javaMessage_;
};

} // namespace java
