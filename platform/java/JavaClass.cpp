#include "platform/java/JavaClass.h"

#include "platform/java/ClassCache.h"
#include "platform/java/JavaArguments.h"
#include "platform/java/JavaError.h"
#include "platform/java/JavaNames.h"
#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"
#include "platform/java/LocalFrame.h"

namespace java {
namespace {

struct CallResult {
    std::optional<std::string> text;
    bool flag = false;
};

CallResult call(CachedClass& owner, std::string_view method, const std::vector<JavaValue>& values,
                ResultKind result) {
    JavaNames::requireWhole(method, "method name");
    JNIEnv* env = Jvm::env();
    const JavaArguments args(env, values);
    const jmethodID id = owner.staticMethod(env, method, args, result);
    const jclass type = owner.type();
    CallResult answer;
    switch (result) {
    case ResultKind::Void:
        env->CallStaticVoidMethodA(type, id, args.values());
        JavaError::throwIfPending(env);
        break;
    case ResultKind::Bool:
        answer.flag = env->CallStaticBooleanMethodA(type, id, args.values()) == JNI_TRUE;
        JavaError::throwIfPending(env);
        break;
    case ResultKind::String: {
        const LocalRef text(env, static_cast<jstring>(env->CallStaticObjectMethodA(type, id, args.values())));
        JavaError::throwIfPending(env);
        answer.text = JavaString::toUtf8(env, text.get());
        break;
    }
    }
    return answer;
}

} // namespace

JavaClass::JavaClass(std::string_view qualifiedName) : class_(&ClassCache::find(qualifiedName)) {}

const std::string& JavaClass::name() const {
    return class_->name();
}

void JavaClass::callStatic(std::string_view method, const std::vector<JavaValue>& args) const {
    call(*class_, method, args, ResultKind::Void);
}

std::optional<std::string> JavaClass::callStaticString(std::string_view method,
                                                       const std::vector<JavaValue>& args) const {
    return call(*class_, method, args, ResultKind::String).text;
}

bool JavaClass::callStaticBool(std::string_view method, const std::vector<JavaValue>& args) const {
    return call(*class_, method, args, ResultKind::Bool).flag;
}

JavaObject JavaClass::getStaticObject(std::string_view field, std::string_view typeName) const {
    JavaNames::requireWhole(field, "field name");
    JNIEnv* env = Jvm::env();
    const jfieldID id = class_->staticField(env, field, typeName);
    const LocalRef value(env, env->GetStaticObjectField(class_->type(), id));
    JavaError::throwIfPending(env);
    return JavaObject::fromLocal(env, value.get());
}

void JavaClass::setStaticObject(std::string_view field, const JavaObject& value,
                                std::string_view typeName) const {
    JavaNames::requireWhole(field, "field name");
    JNIEnv* env = Jvm::env();
    const jfieldID id = class_->staticField(env, field, typeName);
    env->SetStaticObjectField(class_->type(), id, value.get());
    JavaError::throwIfPending(env);
}

} // namespace java
