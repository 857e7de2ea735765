#include "platform/java/InterfaceProxy.h"

#include "platform/engine/Error.h"
#include "platform/java/JavaError.h"
#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"
#include "platform/java/LocalFrame.h"

namespace java {
namespace {

constexpr const char* handlerClass = "com/quellhaven/player/NativeInvocationHandler";

// What the Java handler owns: a handle is a pointer to one of these.
using Box = std::shared_ptr<InterfaceProxy>;

class UnknownMethod : public engine::Error {
public:
    using engine::Error::Error;
};

bool isA(JNIEnv* env, jobject object, const char* path) {
    jclass type = env->FindClass(path);
    return type && env->IsInstanceOf(object, type);
}

template <class T>
T unbox(JNIEnv* env, jobject object, const char* path, const char* method, const char* signature) {
    jmethodID id = env->GetMethodID(env->FindClass(path), method, signature);
    JavaError::throwIfPending(env);
    T value{};
    if constexpr (std::is_same_v<T, std::int32_t>)
        value = env->CallIntMethod(object, id);
    else if constexpr (std::is_same_v<T, bool>)
        value = env->CallBooleanMethod(object, id) == JNI_TRUE;
    else
        value = env->CallFloatMethod(object, id);
    JavaError::throwIfPending(env);
    return value;
}

JavaValue fromJava(JNIEnv* env, jobject object) {
    if (!object) return std::optional<std::string>();
    if (isA(env, object, "java/lang/String")) return JavaString::toUtf8(env, static_cast<jstring>(object));
    if (isA(env, object, "java/lang/Integer"))
        return unbox<std::int32_t>(env, object, "java/lang/Integer", "intValue", "()I");
    if (isA(env, object, "java/lang/Boolean"))
        return unbox<bool>(env, object, "java/lang/Boolean", "booleanValue", "()Z");
    if (isA(env, object, "java/lang/Float"))
        return unbox<float>(env, object, "java/lang/Float", "floatValue", "()F");
    if (isA(env, object, "[B")) {
        auto array = static_cast<jbyteArray>(object);
        JavaBytes bytes(static_cast<std::size_t>(env->GetArrayLength(array)));
        env->GetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()),
                                reinterpret_cast<jbyte*>(bytes.data()));
        return bytes;
    }
    return JavaObject::fromLocal(env, object);
}

void throwToJava(JNIEnv* env, const char* exceptionClass, const std::string& message) {
    if (env->ExceptionCheck()) return;
    if (jclass type = env->FindClass(exceptionClass)) env->ThrowNew(type, message.c_str());
}

void JNICALL invokeNative(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args) {
    try {
        // The Java handler keeps the box alive for the whole call (it fences itself after invokeNative).
        const Box proxy = *reinterpret_cast<Box*>(handle);
        std::vector<JavaValue> values;
        {
            LocalFrame frame(env, 16);
            const jsize count = args ? env->GetArrayLength(args) : 0;
            for (jsize i = 0; i < count; ++i) {
                jobject element = env->GetObjectArrayElement(args, i);
                values.push_back(fromJava(env, element));
                env->DeleteLocalRef(element);
            }
            JavaError::throwIfPending(env);
        }
        const std::string name = JavaString::toUtf8(env, method).value_or("");
        proxy->invoke(name, values);
    } catch (const UnknownMethod& error) {
        throwToJava(env, "java/lang/UnsupportedOperationException", error.what());
    } catch (const std::exception& error) {
        throwToJava(env, "java/lang/RuntimeException", error.what());
    } catch (...) {
        throwToJava(env, "java/lang/RuntimeException", "native method failed");
    }
}

void JNICALL release(JNIEnv*, jclass, jlong handle) {
    delete reinterpret_cast<Box*>(handle);
}

} // namespace

void InterfaceProxy::invoke(std::string_view name, const std::vector<JavaValue>& args) const {
    for (const auto& [registered, method] : methods_)
        if (registered == name) return method(args);
    throw UnknownMethod(interfaceName_ + "." + std::string(name) + " has no native method");
}

void InterfaceProxy::registerMethod(std::string name, Method method) {
    methods_.emplace_back(std::move(name), std::move(method));
}

JavaObject InterfaceProxy::toJava(std::shared_ptr<InterfaceProxy> proxy) {
    JNIEnv* env = Jvm::env();
    LocalFrame frame(env, 8);
    jclass handler = env->FindClass(handlerClass);
    JavaError::throwIfPending(env);
    jmethodID create = env->GetStaticMethodID(handler, "newProxy", "(Ljava/lang/String;J)Ljava/lang/Object;");
    JavaError::throwIfPending(env);
    jstring name = JavaString::fromUtf8(env, proxy->interfaceName());
    auto box = std::make_unique<Box>(std::move(proxy));
    jobject object = env->CallStaticObjectMethod(handler, create, name, reinterpret_cast<jlong>(box.get()));
    JavaError::throwIfPending(env);
    box.release(); // the Java handler owns it now and frees it when collected
    return JavaObject::fromLocal(env, object);
}

void InterfaceProxy::registerNatives(JNIEnv* env) {
    LocalFrame frame(env, 4);
    jclass handler = env->FindClass(handlerClass);
    JavaError::throwIfPending(env);
    const JNINativeMethod methods[] = {
        {const_cast<char*>("invokeNative"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)V"),
         reinterpret_cast<void*>(&invokeNative)},
        {const_cast<char*>("release"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&release)},
    };
    env->RegisterNatives(handler, methods, 2);
    JavaError::throwIfPending(env);
}

} // namespace java
