// JNI local references freed at the end of a scope, so calls from long-lived attached threads do not pile
// them up: LocalFrame frees every one made inside it, LocalRef the one it holds. One thread only.
#pragma once

#include <jni.h>

#include "platform/java/JavaError.h"

namespace java {

class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
        if (env_->PushLocalFrame(capacity) != 0) {
            JavaError::throwIfPending(env_);
            throw JavaError("java.lang.OutOfMemoryError", "no room for local references");
        }
    }
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

template <class T>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T reference) : env_(env), reference_(reference) {}
    ~LocalRef() {
        if (reference_) env_->DeleteLocalRef(reference_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;

    T get() const { return reference_; }

private:
    JNIEnv* env_;
    T reference_;
};

} // namespace java
