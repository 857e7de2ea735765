#include "platform/java/JavaArguments.h"

#include "platform/java/JavaError.h"
#include "platform/java/JavaString.h"

namespace java {
namespace {

// A JNI value with every byte zero. `jvalue v{}` only promises its first member (a one-byte jboolean),
// so a null reference built that way could carry stray bytes into the call.
jvalue zeroValue() {
    jvalue value;
    value.j = 0;
    return value;
}

} // namespace

JavaArguments::JavaArguments(JNIEnv* env, const std::vector<JavaValue>& values) : env_(env) {
    if (values.size() <= inlineCount) {
        values_ = inlineValues_.data();
        types_ = inlineTypes_.data();
    } else {
        heapValues_.resize(values.size());
        heapTypes_.resize(values.size());
        values_ = heapValues_.data();
        types_ = heapTypes_.data();
    }
    try {
        for (const JavaValue& value : values)
            add(value);
    } catch (...) {
        release();
        throw;
    }
}

void JavaArguments::add(const JavaValue& value) {
    jvalue raw = zeroValue();
    ArgumentType type;
    if (const auto* text = std::get_if<std::optional<std::string>>(&value)) {
        if (*text) {
            raw.l = JavaString::fromUtf8(env_, **text);
            type.kind = ArgumentKind::String;
        }
    } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
        raw.i = *number;
        type.kind = ArgumentKind::Int;
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        raw.z = *flag ? JNI_TRUE : JNI_FALSE;
        type.kind = ArgumentKind::Bool;
    } else if (const auto* real = std::get_if<float>(&value)) {
        raw.f = *real;
        type.kind = ArgumentKind::Float;
    } else if (const auto* bytes = std::get_if<JavaBytes>(&value)) {
        jbyteArray array = env_->NewByteArray(static_cast<jsize>(bytes->size()));
        if (!array) JavaError::throwAllocationFailed(env_);
        env_->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes->size()),
                                 reinterpret_cast<const jbyte*>(bytes->data()));
        raw.l = array;
        type.kind = ArgumentKind::Bytes;
    } else if (const auto* object = std::get_if<JavaObject>(&value)) {
        if (!object->isNull()) {
            raw.l = object->get();
            type = {ArgumentKind::Object, env_->GetObjectClass(object->get())};
        }
    }
    values_[count_] = raw;
    types_[count_] = type;
    ++count_;
}

void JavaArguments::release() noexcept {
    for (std::size_t i = 0; i < count_; ++i) {
        const ArgumentKind kind = types_[i].kind;
        if (kind == ArgumentKind::String || kind == ArgumentKind::Bytes) env_->DeleteLocalRef(values_[i].l);
        if (kind == ArgumentKind::Object) env_->DeleteLocalRef(types_[i].objectClass);
    }
    count_ = 0;
}

} // namespace java
