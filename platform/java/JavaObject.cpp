/*
 * Wraps JNI references in a shared_ptr, either owning a new global reference or merely pointing at
 * the caller's.
 */
#include "platform/java/JavaObject.h"

#include "platform/java/Jvm.h"

namespace java {

JavaObject JavaObject::fromLocal(JNIEnv* env, jobject object) {
    JavaObject result;
    if (!object) return result;
    jobject global = env->NewGlobalRef(object);
    if (!global) return result;
    // The last copy may go on any thread, so the deleter asks for that thread's own environment.
    result.reference_ = std::shared_ptr<_jobject>(global, [](jobject reference) {
        if (JNIEnv* current = Jvm::envIfRunning()) current->DeleteGlobalRef(reference);
    });
    return result;
}

JavaObject JavaObject::borrow(jobject reference) {
    JavaObject result;
    // The empty owner means no deleter runs, yet get() still returns the reference.
    result.reference_ = std::shared_ptr<_jobject>(std::shared_ptr<_jobject>(), reference); // owns nothing
    return result;
}

} // namespace java
