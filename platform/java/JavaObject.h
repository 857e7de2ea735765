// A Java object held from C++ (a global reference), or a null reference. Copies share the reference; the
// last copy releases it. Usable from any thread.
#pragma once

#include <jni.h>

#include <memory>

namespace java {

class JavaObject {
public:
    JavaObject() = default;
    // Takes a new global reference to object (which stays the caller's); null gives a null object.
    static JavaObject fromLocal(JNIEnv* env, jobject object);
    // Lends `reference` without owning it: valid only while the caller's reference is, on its thread. For
    // handing a local reference through one call; never keep it.
    static JavaObject borrow(jobject reference);

    jobject get() const { return reference_.get(); }
    bool isNull() const { return !reference_; }

private:
    std::shared_ptr<_jobject> reference_;
};

} // namespace java
