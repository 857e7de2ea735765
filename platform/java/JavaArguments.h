// The arguments of one static call as JNI values, each with its Java type as the method match sees it.
// Owns the local references it makes (texts, byte arrays, the classes of object arguments) and frees them
// when it goes. One thread, for the scope of one call.
#pragma once

#include <jni.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/java/JavaValue.h"

namespace java {

// A null reference (a none text or a null object), String, int, boolean, float, byte[], or an object of
// the class in ArgumentType::objectClass.
enum class ArgumentKind : std::uint8_t { Null, String, Int, Bool, Float, Bytes, Object };

struct ArgumentType {
    ArgumentKind kind = ArgumentKind::Null;
    // The object's class for ArgumentKind::Object, else null.
    jclass objectClass = nullptr;
};

class JavaArguments {
public:
    // Throws JavaError when Java cannot make a text or an array.
    JavaArguments(JNIEnv* env, const std::vector<JavaValue>& values);
    ~JavaArguments() { release(); }
    JavaArguments(const JavaArguments&) = delete;
    JavaArguments& operator=(const JavaArguments&) = delete;

    // In argument order, ready for the Call...MethodA functions.
    const jvalue* values() const { return values_; }
    std::span<const ArgumentType> types() const { return {types_, count_}; }

private:
    // Calls with up to this many arguments need no heap.
    static constexpr std::size_t inlineCount = 8;

    void add(const JavaValue& value);
    void release() noexcept;

    std::array<jvalue, inlineCount> inlineValues_;
    std::array<ArgumentType, inlineCount> inlineTypes_;
    std::vector<jvalue> heapValues_;
    std::vector<ArgumentType> heapTypes_;
    JNIEnv* env_;
    std::size_t count_ = 0;
    jvalue* values_;
    ArgumentType* types_;
};

} // namespace java
