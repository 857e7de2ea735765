#include "platform/java/JavaClass.h"

#include <algorithm>

#include "platform/java/JavaError.h"
#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"
#include "platform/java/LocalFrame.h"

namespace java {
namespace {

enum class Result { Void, String, Bool };

std::string slashed(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '.', '/');
    return path;
}

std::string fieldSignature(std::string_view typeName) {
    std::string signature(1, 'L');
    signature.append(slashed(typeName));
    signature.push_back(';');
    return signature;
}

jclass findClass(JNIEnv* env, const char* path) {
    jclass type = env->FindClass(path);
    JavaError::throwIfPending(env);
    return type;
}

jclass primitiveType(JNIEnv* env, const char* boxPath) {
    jclass box = findClass(env, boxPath);
    jfieldID field = env->GetStaticFieldID(box, "TYPE", "Ljava/lang/Class;");
    JavaError::throwIfPending(env);
    auto type = static_cast<jclass>(env->GetStaticObjectField(box, field));
    JavaError::throwIfPending(env);
    return type;
}

// A JNI value with every byte zero. `jvalue v{}` only promises its first member (a one-byte jboolean),
// so a null reference built that way could carry stray bytes into the call.
jvalue zeroValue() {
    jvalue value;
    value.j = 0;
    return value;
}

// The Java type of an argument (null for a null reference) and its JNI value.
struct Argument {
    jclass type = nullptr;
    jvalue value = zeroValue();
};

Argument toJava(JNIEnv* env, const JavaValue& value) {
    Argument arg;
    if (const auto* text = std::get_if<std::optional<std::string>>(&value)) {
        if (*text) {
            arg.value.l = JavaString::fromUtf8(env, **text);
            arg.type = findClass(env, "java/lang/String");
        }
    } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
        arg.value.i = *number;
        arg.type = primitiveType(env, "java/lang/Integer");
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        arg.value.z = *flag ? JNI_TRUE : JNI_FALSE;
        arg.type = primitiveType(env, "java/lang/Boolean");
    } else if (const auto* real = std::get_if<float>(&value)) {
        arg.value.f = *real;
        arg.type = primitiveType(env, "java/lang/Float");
    } else if (const auto* bytes = std::get_if<JavaBytes>(&value)) {
        jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes->size()));
        JavaError::throwIfPending(env);
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes->size()),
                                reinterpret_cast<const jbyte*>(bytes->data()));
        arg.value.l = array;
        arg.type = findClass(env, "[B");
    } else if (const auto* object = std::get_if<JavaObject>(&value)) {
        if (!object->isNull()) {
            arg.value.l = object->get();
            arg.type = env->GetObjectClass(object->get());
        }
    }
    return arg;
}

jclass resultType(JNIEnv* env, Result result) {
    switch (result) {
    case Result::Void:
        return primitiveType(env, "java/lang/Void");
    case Result::String:
        return findClass(env, "java/lang/String");
    case Result::Bool:
        return primitiveType(env, "java/lang/Boolean");
    }
    return nullptr;
}

jmethodID findMethod(JNIEnv* env, jclass owner, std::string_view name, const std::vector<Argument>& args,
                     Result result) {
    jclass lookup = findClass(env, "com/quellhaven/player/MethodLookup");
    jmethodID find = env->GetStaticMethodID(
        lookup, "findStatic",
        "(Ljava/lang/Class;Ljava/lang/String;[Ljava/lang/Class;Ljava/lang/Class;)Ljava/lang/reflect/Method;");
    JavaError::throwIfPending(env);
    jobjectArray types =
        env->NewObjectArray(static_cast<jsize>(args.size()), findClass(env, "java/lang/Class"), nullptr);
    JavaError::throwIfPending(env);
    for (std::size_t i = 0; i < args.size(); ++i)
        env->SetObjectArrayElement(types, static_cast<jsize>(i), args[i].type);
    jobject method = env->CallStaticObjectMethod(lookup, find, owner, JavaString::fromUtf8(env, name), types,
                                                 resultType(env, result));
    JavaError::throwIfPending(env);
    jmethodID id = env->FromReflectedMethod(method);
    JavaError::throwIfPending(env);
    return id;
}

struct CallResult {
    std::optional<std::string> text;
    bool flag = false;
};

CallResult call(const JavaObject& owner, std::string_view method, const std::vector<JavaValue>& values,
                Result result) {
    JNIEnv* env = Jvm::env();
    LocalFrame frame(env, static_cast<jint>(16 + 2 * values.size()));
    std::vector<Argument> args;
    args.reserve(values.size());
    for (const JavaValue& value : values)
        args.push_back(toJava(env, value));
    auto type = static_cast<jclass>(owner.get());
    jmethodID id = findMethod(env, type, method, args, result);
    std::vector<jvalue> raw;
    for (const Argument& arg : args)
        raw.push_back(arg.value);
    CallResult answer;
    switch (result) {
    case Result::Void:
        env->CallStaticVoidMethodA(type, id, raw.data());
        break;
    case Result::Bool:
        answer.flag = env->CallStaticBooleanMethodA(type, id, raw.data()) == JNI_TRUE;
        break;
    case Result::String: {
        auto text = static_cast<jstring>(env->CallStaticObjectMethodA(type, id, raw.data()));
        JavaError::throwIfPending(env);
        answer.text = JavaString::toUtf8(env, text);
        break;
    }
    }
    JavaError::throwIfPending(env);
    return answer;
}

} // namespace

JavaClass::JavaClass(std::string_view qualifiedName) : name_(qualifiedName) {
    JNIEnv* env = Jvm::env();
    LocalFrame frame(env, 4);
    class_ = JavaObject::fromLocal(env, findClass(env, slashed(qualifiedName).c_str()));
}

void JavaClass::callStatic(std::string_view method, const std::vector<JavaValue>& args) const {
    call(class_, method, args, Result::Void);
}

std::optional<std::string> JavaClass::callStaticString(std::string_view method,
                                                       const std::vector<JavaValue>& args) const {
    return call(class_, method, args, Result::String).text;
}

bool JavaClass::callStaticBool(std::string_view method, const std::vector<JavaValue>& args) const {
    return call(class_, method, args, Result::Bool).flag;
}

JavaObject JavaClass::getStaticObject(std::string_view field, std::string_view typeName) const {
    JNIEnv* env = Jvm::env();
    LocalFrame frame(env, 4);
    auto type = static_cast<jclass>(class_.get());
    jfieldID id = env->GetStaticFieldID(type, std::string(field).c_str(), fieldSignature(typeName).c_str());
    JavaError::throwIfPending(env);
    jobject value = env->GetStaticObjectField(type, id);
    JavaError::throwIfPending(env);
    return JavaObject::fromLocal(env, value);
}

void JavaClass::setStaticObject(std::string_view field, const JavaObject& value,
                                std::string_view typeName) const {
    JNIEnv* env = Jvm::env();
    LocalFrame frame(env, 4);
    auto type = static_cast<jclass>(class_.get());
    jfieldID id = env->GetStaticFieldID(type, std::string(field).c_str(), fieldSignature(typeName).c_str());
    JavaError::throwIfPending(env);
    env->SetStaticObjectField(type, id, value.get());
    JavaError::throwIfPending(env);
}

} // namespace java
