// A JNI local reference frame for the scope of one call: every local reference made inside it is freed at
// its end, so calls from long-lived attached threads do not pile up references. One thread only.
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

} // namespace java
