#include "platform/java/JavaError.h"

#include "platform/java/JavaString.h"

namespace java {
namespace {

// Calls a no-argument String method of object; empty text when it fails or answers null.
std::string callStringMethod(JNIEnv* env, jobject object, jclass type, const char* name) {
    std::string text;
    jmethodID method = env->GetMethodID(type, name, "()Ljava/lang/String;");
    if (method) {
        auto result = static_cast<jstring>(env->CallObjectMethod(object, method));
        if (!env->ExceptionCheck() && result) text = JavaString::toUtf8(env, result).value_or("");
        if (result) env->DeleteLocalRef(result);
    }
    env->ExceptionClear();
    return text;
}

} // namespace

JavaError::JavaError(std::string javaClass, std::string javaMessage)
    : engine::Error(javaMessage.empty() ? javaClass : javaClass + ": " + javaMessage),
      javaClass_(std::move(javaClass)), javaMessage_(std::move(javaMessage)) {}

void JavaError::throwIfPending(JNIEnv* env) {
    if (!env->ExceptionCheck()) return;
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return;
    env->ExceptionClear();
    jclass thrownType = env->GetObjectClass(thrown);
    jclass classType = env->GetObjectClass(thrownType);
    std::string name = callStringMethod(env, thrownType, classType, "getName");
    jclass throwable = env->FindClass("java/lang/Throwable");
    env->ExceptionClear();
    std::string message = throwable ? callStringMethod(env, thrown, throwable, "getMessage") : std::string();
    for (jobject local : {static_cast<jobject>(throwable), static_cast<jobject>(classType),
                          static_cast<jobject>(thrownType), static_cast<jobject>(thrown)})
        if (local) env->DeleteLocalRef(local);
    throw JavaError(name.empty() ? "java.lang.Throwable" : std::move(name), std::move(message));
}

void JavaError::throwAllocationFailed(JNIEnv* env) {
    throwIfPending(env);
    throw JavaError("java.lang.OutOfMemoryError", "JNI could not allocate");
}

} // namespace java
